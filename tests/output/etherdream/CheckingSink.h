// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>

#include "output/Clock.h"
#include "output/etherdream/DacPoint.h"
#include "output/etherdream/PointSink.h"

namespace qln::output::etherdream::test {

// The n-th point of every test show: no two of the first 2^32 alike, so a
// point lost, doubled or out of order shows.
inline OutputPoint NumberedPoint(std::uint64_t n) {
  return {.x = static_cast<std::int16_t>(n & 0xFFFF),
          .y = static_cast<std::int16_t>((n >> 16) & 0xFFFF),
          .r = static_cast<std::uint16_t>((n * 7) & 0xFFFF),
          .g = 1,
          .b = 2,
          .intensity = 3};
}

// Checks as the model shows them that the points are the show's numbered
// points in order, and keeps when the first and last were shown.
class CheckingSink final : public PointSink {
 public:
  void Show(const DacPoint &point, Clock::TimePoint at) noexcept override {
    if (point.Output() != NumberedPoint(shown_) && !firstWrong_) {
      firstWrong_ = shown_;
    }
    if (shown_ == 0) {
      first_ = at;
    }
    last_ = at;
    ++shown_;
  }
  std::uint64_t Shown() const { return shown_; }
  std::optional<std::uint64_t> FirstWrong() const { return firstWrong_; }
  Clock::TimePoint First() const { return first_; }
  Clock::TimePoint Last() const { return last_; }

 private:
  std::uint64_t shown_ = 0;
  std::optional<std::uint64_t> firstWrong_;
  Clock::TimePoint first_{};
  Clock::TimePoint last_{};
};

}  // namespace qln::output::etherdream::test
