// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "output/Clock.h"
#include "output/OutputPoint.h"
#include "output/Stream.h"

namespace qln::output::test {

// A show of numbered points in frames of `pointsPerFrame`, endless unless
// given a number of frames, or until `clock` passes `gone` (a movie deleted
// while it played). Each DAC's tests number the points as `Numbered` does,
// so that no two alike survive the bits that DAC keeps.
template <OutputPoint (*Numbered)(std::uint64_t)>
class NumberedShowOf final : public FrameSource {
 public:
  explicit NumberedShowOf(std::size_t pointsPerFrame, std::uint64_t frames = ~0ull, const Clock *clock = nullptr,
                          Clock::TimePoint gone = {})
      : pointsPerFrame_(pointsPerFrame), framesLeft_(frames), clock_(clock), gone_(gone) {}
  bool NextFrame(std::vector<OutputPoint> &frame) noexcept override {
    if (framesLeft_ == 0 || (clock_ != nullptr && clock_->Now() >= gone_)) {
      return false;
    }
    --framesLeft_;
    frame.clear();
    for (std::size_t i = 0; i < pointsPerFrame_; ++i) {
      frame.push_back(Numbered(next_++));
    }
    return true;
  }

 private:
  std::size_t pointsPerFrame_;
  std::uint64_t framesLeft_;
  const Clock *clock_;
  Clock::TimePoint gone_;
  std::uint64_t next_ = 0;
};

}  // namespace qln::output::test
