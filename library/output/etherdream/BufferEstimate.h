// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

#include "output/Clock.h"

namespace qln::output::etherdream {

// How full the DAC's buffer is now, from the fullness it last reported:
// while it plays it empties at the point rate. The estimate counts only
// whole points shown, so it is never below the buffer of a DAC that keeps
// its rate.
class BufferEstimate {
 public:
  void Reported(std::uint16_t fullness, bool playing, Clock::TimePoint at) noexcept {
    fullness_ = fullness;
    playing_ = playing;
    at_ = at;
  }
  std::uint32_t At(Clock::TimePoint now, std::uint32_t pointRate) const noexcept;
  // The first time the estimate is `points` or fewer; the time of the
  // report when it already is, or when the DAC does not play.
  Clock::TimePoint WhenAtMost(std::uint32_t points, std::uint32_t pointRate) const noexcept;

 private:
  std::uint16_t fullness_ = 0;
  bool playing_ = false;
  Clock::TimePoint at_{};
};

}  // namespace qln::output::etherdream
