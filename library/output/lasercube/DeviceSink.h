// SPDX-License-Identifier: MIT
#pragma once

#include <string_view>

#include "output/Clock.h"
#include "output/OutputPoint.h"

namespace qln::output::lasercube {

// Where a DeviceModel tells what it shows and what its sender does wrong,
// each at the time it happens: the emulator records and writes them down,
// the tests compare and count them. Only the points must be taken.
class DeviceSink {
 public:
  virtual ~DeviceSink() = default;
  // A sample shown with the output on.
  virtual void Show(const OutputPoint &point, Clock::TimePoint at) noexcept = 0;
  // The lasers went off at once, wherever the beam was: the output turned
  // off, or the buffer cleared or run dry while it was on.
  virtual void Blank(Clock::TimePoint) noexcept {}
  // `part`: the command's name (CommandName), "the playback" for a buffer
  // run dry, "the sender" for one gone silent; `what`: what went wrong.
  virtual void Violation(Clock::TimePoint, std::string_view /*part*/, std::string_view /*what*/) noexcept {}
  // A sender's stream ended: nothing came from it for a second.
  virtual void StreamEnded(Clock::TimePoint) noexcept {}
};

}  // namespace qln::output::lasercube
