// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "output/Clock.h"
#include "output/etherdream/DacPoint.h"
#include "output/etherdream/PointSink.h"
#include "output/etherdream/ViolationSink.h"

namespace qln::output::etherdream::test {

// The n-th point of every test show: lit, and no two of the first 2^32
// alike, so a point lost, doubled or out of order shows.
inline OutputPoint NumberedPoint(std::uint64_t n) {
  return {.x = static_cast<std::int16_t>(n & 0xFFFF),
          .y = static_cast<std::int16_t>((n >> 16) & 0xFFFF),
          .r = static_cast<std::uint16_t>((n * 7) & 0xFFFF),
          .g = 1,
          .b = 2,
          .intensity = 3};
}

// Checks as the model shows them that the lit points are the show's
// numbered points in order, counts the dark ones apart, and keeps what the
// DAC's output was last.
class CheckingSink final : public PointSink {
 public:
  void Show(const DacPoint &point, Clock::TimePoint at) noexcept override {
    const OutputPoint shown = point.Output();
    last_ = shown;
    lastAt_ = at;
    blanked_ = false;
    if (shown.IsDark()) {
      ++dark_;
      return;
    }
    if (shown != NumberedPoint(shown_) && !firstWrong_) {
      firstWrong_ = shown_;
    }
    if (shown_ == 0) {
      first_ = at;
    }
    lastLit_ = shown;
    lastLitAt_ = at;
    ++shown_;
  }
  void Blank(Clock::TimePoint at) noexcept override {
    blanked_ = true;
    blankAt_ = at;
  }

  // The lit points shown, and the first of them out of place.
  std::uint64_t Shown() const { return shown_; }
  std::optional<std::uint64_t> FirstWrong() const { return firstWrong_; }
  std::uint64_t DarkShown() const { return dark_; }
  Clock::TimePoint First() const { return first_; }
  Clock::TimePoint Last() const { return lastLitAt_; }
  // The last point the DAC showed from its buffer, lit or dark.
  std::optional<OutputPoint> LastPoint() const { return last_; }
  Clock::TimePoint LastPointAt() const { return lastAt_; }
  std::optional<OutputPoint> LastLit() const { return lastLit_; }
  // Whether the DAC's outputs went to 0 V after its last point, and when.
  bool Blanked() const { return blanked_; }
  Clock::TimePoint BlankAt() const { return blankAt_; }

 private:
  std::uint64_t shown_ = 0;
  std::uint64_t dark_ = 0;
  std::optional<std::uint64_t> firstWrong_;
  Clock::TimePoint first_{};
  std::optional<OutputPoint> last_;
  Clock::TimePoint lastAt_{};
  std::optional<OutputPoint> lastLit_;
  Clock::TimePoint lastLitAt_{};
  bool blanked_ = false;
  Clock::TimePoint blankAt_{};
};

// Each violation the model tells, as "COMMAND: WHAT".
class KeptViolations final : public ViolationSink {
 public:
  void Violation(Clock::TimePoint, std::string_view command, std::string_view what) noexcept override {
    try {
      lines_.push_back(std::string(command) + ": " + std::string(what));
    } catch (...) {
      // A test without memory fails on its own.
    }
  }
  const std::vector<std::string> &Lines() const { return lines_; }

 private:
  std::vector<std::string> lines_;
};

}  // namespace qln::output::etherdream::test
