// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <cstdio>
#include <string_view>

#include "output/Clock.h"

namespace qln::tool {

// Each mistake a sender makes, written as it happens and counted, so that
// whoever watches the emulator sees what went wrong when it went wrong, as
// a logic analyser would show it.
class ViolationLog {
 public:
  // Lines go to `out` (standard error in the emulators), times counted from `start`.
  ViolationLog(std::FILE *out, output::Clock::TimePoint start) noexcept;
  // One line: "quillon: S.SSSSSS s: COMMAND: WHAT".
  void Note(output::Clock::TimePoint at, std::string_view command, std::string_view what) noexcept;
  std::uint64_t Count() const noexcept;

 private:
  std::FILE *out_;
  output::Clock::TimePoint start_;
  std::uint64_t count_ = 0;
};

}  // namespace qln::tool
