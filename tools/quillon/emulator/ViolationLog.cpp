// SPDX-License-Identifier: MIT
#include "emulator/ViolationLog.h"

#include <chrono>
#include <climits>

namespace qln::tool {
namespace {

// printf's precision is an int; no command or description comes near it.
int Width(std::string_view text) noexcept {
  return text.size() > static_cast<std::size_t>(INT_MAX) ? INT_MAX : static_cast<int>(text.size());
}

}  // namespace

ViolationLog::ViolationLog(std::FILE *out, output::Clock::TimePoint start) noexcept : out_(out), start_(start) {}

void ViolationLog::Note(output::Clock::TimePoint at, std::string_view command, std::string_view what) noexcept {
  ++count_;
  const double seconds = std::chrono::duration<double>(at - start_).count();
  std::fprintf(out_, "quillon: %.6f s: %.*s: %.*s\n", seconds, Width(command), command.data(), Width(what),
               what.data());
  // Seen at once even when the stream is a pipe, as the mistake happens.
  std::fflush(out_);
}

std::uint64_t ViolationLog::Count() const noexcept { return count_; }

}  // namespace qln::tool
