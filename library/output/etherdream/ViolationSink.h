// SPDX-License-Identifier: MIT
#pragma once

#include <string_view>

#include "output/Clock.h"

namespace qln::output::etherdream {

// Where a DacModel tells each mistake its host makes as it happens: a
// command the DAC refuses (not one for its state, one it does not know,
// data beyond its buffer, a rate out of range or beyond its queue, any
// command in emergency stop) and its buffer run dry while it played. The
// emulator writes them down, the tests count them.
class ViolationSink {
 public:
  virtual ~ViolationSink() = default;
  // `command`: the command's name (CommandName.h), or "the playback" for a
  // buffer run dry; `what`: what went wrong, in words.
  virtual void Violation(Clock::TimePoint at, std::string_view command, std::string_view what) noexcept = 0;
};

}  // namespace qln::output::etherdream
