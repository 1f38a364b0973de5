#include <windows.h>

#include "platform/Messages.h"

namespace qln::platform {

int32_t ShowPlatformMessage(const char *caption, const char *text, int32_t kind) noexcept {
  if (kind == QLN_MESSAGE_YES_NO) {
    return MessageBoxA(nullptr, text, caption, MB_YESNO) == IDYES ? 1 : 0;
  }
  MessageBoxA(nullptr, text, caption, MB_OK);
  return 1;
}

}  // namespace qln::platform
