// SPDX-License-Identifier: MIT
#pragma once

#include <cstdio>
#include <vector>

#include "emulator/Recording.h"
#include "output/Clock.h"
#include "output/OutputPoint.h"

namespace qln::tool {

// The points a DAC without frame marks showed, cut into frames of 1/30 s
// of output each, as a viewer of its output would see them.
class ShownFrames {
 public:
  explicit ShownFrames(Recording &recording) noexcept : recording_(recording) {}

  void Show(const output::OutputPoint &point, output::Clock::TimePoint at);
  // The DAC stopped playing and its outputs went to 0 V: a dark point at
  // the centre, when the beam was lit, so that the recording ends as the
  // beam did. After a dark point the move shows nothing, and a show that
  // ended dark is recorded as it was sent.
  void Blank(output::Clock::TimePoint at);
  // The frame begun so far goes to the recording.
  void Flush();

 private:
  Recording &recording_;
  std::vector<output::OutputPoint> frame_;
  output::Clock::TimePoint frameStart_{};
  bool lit_ = false;
};

// The timing log: a line per moment of the DAC's life, as CSV.
class TimingLog {
 public:
  // No log when `path` is empty; false when it cannot be made.
  bool Open(const std::string &path);
  ~TimingLog();
  void Line(double seconds, std::uint64_t pointsReceived, std::uint32_t fullness, std::uint32_t rate);

 private:
  std::FILE *file_ = nullptr;
};

}  // namespace qln::tool
