// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "output/Clock.h"
#include "output/lasercube/DeviceSink.h"
#include "output/lasercube/Sample.h"

namespace qln::output::lasercube::test {

// The n-th point of every test show: lit, and no two of the first 2^36
// alike once cut to the device's 12 bits, so a point lost, doubled or out
// of order shows.
inline OutputPoint NumberedPoint(std::uint64_t n) {
  const auto twelve = [](std::uint64_t bits) { return static_cast<std::uint16_t>((bits & 0xFFF) << 4); };
  return {.x = static_cast<std::int16_t>(twelve(n) - 32768),
          .y = static_cast<std::int16_t>(twelve(n >> 12) - 32768),
          .r = twelve(n >> 24),
          .g = 0xFFFF,
          .b = 0x1230};
}

// What a device model showed and said, kept for the checks: the lit
// samples compared as they come with the show's numbered points, the dark
// ones counted apart, the output's last state and each violation as
// "PART: WHAT".
class ShownSamples final : public DeviceSink {
 public:
  void Show(const OutputPoint &point, Clock::TimePoint at) noexcept override {
    last_ = point;
    lastAt_ = at;
    blanked_.reset();
    if (point.IsDark()) {
      ++dark_;
      return;
    }
    if (Sample::From(point) != Sample::From(NumberedPoint(lit_)) && !firstWrong_) {
      firstWrong_ = lit_;
    }
    if (lit_ == 0) {
      firstLitAt_ = at;
    }
    lastLit_ = point;
    lastLitAt_ = at;
    ++lit_;
  }
  void Blank(Clock::TimePoint at) noexcept override {
    if (!blanked_) {
      blanked_ = at;
    }
  }
  void Violation(Clock::TimePoint, std::string_view part, std::string_view what) noexcept override {
    try {
      violations.push_back(std::string(part) + ": " + std::string(what));
    } catch (...) {
      // A test without memory fails on its own.
    }
  }
  void StreamEnded(Clock::TimePoint at) noexcept override { streamEnds.push_back(at); }

  // The lit samples shown, and the first of them out of place.
  std::uint64_t Lit() const { return lit_; }
  std::optional<std::uint64_t> FirstWrong() const { return firstWrong_; }
  std::uint64_t Dark() const { return dark_; }
  Clock::TimePoint FirstLitAt() const { return firstLitAt_; }
  Clock::TimePoint LastLitAt() const { return lastLitAt_; }
  std::optional<OutputPoint> LastLit() const { return lastLit_; }
  // The last sample shown, lit or dark.
  std::optional<OutputPoint> Last() const { return last_; }
  Clock::TimePoint LastAt() const { return lastAt_; }
  // When the output went dark after the last sample shown, if it did.
  std::optional<Clock::TimePoint> BlankedAt() const { return blanked_; }

  std::vector<std::string> violations;
  std::vector<Clock::TimePoint> streamEnds;

 private:
  std::uint64_t lit_ = 0;
  std::uint64_t dark_ = 0;
  std::optional<std::uint64_t> firstWrong_;
  Clock::TimePoint firstLitAt_{};
  Clock::TimePoint lastLitAt_{};
  std::optional<OutputPoint> lastLit_;
  std::optional<OutputPoint> last_;
  Clock::TimePoint lastAt_{};
  std::optional<Clock::TimePoint> blanked_;
};

}  // namespace qln::output::lasercube::test
