// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "output/Clock.h"
#include "output/ShownPoints.h"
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
// numbered points in order; the DAC's outputs at 0 V after its last point
// are its blanking.
class CheckingSink final : public PointSink, public output::test::ShownPoints<OutputPoint, &NumberedPoint> {
 public:
  void Show(const DacPoint &point, Clock::TimePoint at) noexcept override { NoteShown(point.Output(), at); }
  void Blank(Clock::TimePoint at) noexcept override { NoteBlanked(at); }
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
