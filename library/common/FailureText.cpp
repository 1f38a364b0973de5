// SPDX-License-Identifier: MIT
#include "common/FailureText.h"

#include <cstdarg>
#include <cstdio>

namespace qln {
namespace {

// A plain array, not a std::string: a thread-local object with a destructor
// would need the runtime's per-thread clean-up, which not every host's
// threads run (threads that end without it, DLLs loaded late on Windows).
constexpr int kRoom = 256;
thread_local char text[kRoom];

}  // namespace

void ClearFailureText() noexcept { text[0] = '\0'; }

void NoteFailure(const char *format, ...) noexcept {
  std::va_list arguments;
  va_start(arguments, format);
  if (std::vsnprintf(text, kRoom, format, arguments) < 0) {
    text[0] = '\0';
  }
  va_end(arguments);
}

bool HasFailureText() noexcept { return text[0] != '\0'; }

const char *FailureText() noexcept { return text; }

}  // namespace qln
