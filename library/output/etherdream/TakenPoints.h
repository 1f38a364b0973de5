// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

#include "output/Clock.h"

namespace qln::output::etherdream {

// The points a DAC has taken since its prepare, and the most a DAC could
// have taken by now whatever it reports: its buffer and what its rate has
// played since it took the first of them, with an eighth more for a clock
// that runs fast. A DAC that took more than that reports what cannot be
// true, however full or idle it says it is.
class TakenPoints {
 public:
  // The buffer was emptied: a prepare, the stream's start again.
  void Prepared() noexcept { count_ = 0; }
  // The DAC took `points` points sent at `sentAt`.
  void Took(std::uint32_t points, Clock::TimePoint sentAt) noexcept;

  std::uint64_t Count() const noexcept { return count_; }
  // Since the first point taken, in whole milliseconds.
  long long MillisecondsSinceFirst(Clock::TimePoint now) const noexcept;
  bool Possible(Clock::TimePoint now, std::uint32_t pointRate, std::uint16_t bufferCapacity) const noexcept;

 private:
  std::uint64_t count_ = 0;
  Clock::TimePoint first_{};
};

}  // namespace qln::output::etherdream
