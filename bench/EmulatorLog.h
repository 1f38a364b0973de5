// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qln::bench {

// One line of the DAC emulator's timing log: seconds since the emulator
// started, points it was sent so far, points of them still waiting in its
// buffer (always 0 for IDN, which shows a frame as it comes) and its rate.
struct LogLine {
  double seconds = 0;
  std::uint64_t received = 0;
  std::uint32_t fullness = 0;
  std::uint32_t rate = 0;

  std::uint64_t Shown() const { return received - fullness; }
};

// The log's lines, or nothing when it cannot be read or holds a line that
// is not one.
std::optional<std::vector<LogLine>> ReadEmulatorLog(const std::string &path);

// What a play's log says about its output.
struct ShownOutput {
  // Points shown a second, from `settle` seconds after the first point was
  // shown to when the last one was, so that the filling of the buffer (or
  // IDN's first frames, sent at once) is not counted.
  double pointsPerSecond = 0;
  std::uint32_t peakFullness = 0;
};
std::optional<ShownOutput> MeasureShownOutput(const std::vector<LogLine> &lines, double settle);

// IDN frames, past `settle`, that came more than `lead` seconds later than
// the earliest against the schedule their points make at `pointsPerSecond`:
// a unit given frames `lead` ahead of their time had nothing new to show
// when they were due.
std::uint32_t LateFrames(const std::vector<LogLine> &lines, double settle, double pointsPerSecond, double lead);

}  // namespace qln::bench
