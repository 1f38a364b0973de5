// SPDX-License-Identifier: MIT
#include <windows.h>

#include "platform/Messages.h"

namespace qln::platform {

bool ShowPlatformMessage(const char *caption, const char *text, MessageKind kind) noexcept {
  if (kind == MessageKind::Question) {
    return MessageBoxA(nullptr, text, caption, MB_YESNO) == IDYES;
  }
  MessageBoxA(nullptr, text, caption, MB_OK);
  return true;
}

}  // namespace qln::platform
