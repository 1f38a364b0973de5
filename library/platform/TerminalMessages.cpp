// SPDX-License-Identifier: MIT
// Message boxes where the platform has none. A library never asks at the
// terminal by itself: the program that embeds it may be a script, a
// notebook or a player with its terminal in use, and a question waiting
// there would stop it for good. So the text goes to standard error, and a
// question takes Yes, as a box that nobody answers otherwise would; a
// program that wants to ask installs its own handler.
#include <cstdio>

#include "platform/Messages.h"

namespace qln::platform {

// One call writes both lines, so the messages of two threads never mix.
bool ShowPlatformMessage(const char *caption, const char *text, MessageKind) noexcept {
  std::fprintf(stderr, "%s\n%s\n", caption, text);
  std::fflush(stderr);
  return true;
}

}  // namespace qln::platform
