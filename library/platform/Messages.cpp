#include "platform/Messages.h"

#include <mutex>

namespace qln::platform {
namespace {

struct InstalledHandler {
  QLN_MessageHandler handler = nullptr;
  void *context = nullptr;
};

std::mutex handlerLock;
InstalledHandler installed;

int32_t Show(const char *caption, const char *text, int32_t kind) noexcept {
  InstalledHandler current;
  {
    std::lock_guard guard(handlerLock);
    current = installed;
  }
  // The handler runs outside the lock: it may block for as long as the user
  // takes, and other threads must still be able to raise their own messages.
  if (current.handler != nullptr) {
    return current.handler(caption, text, kind, current.context);
  }
  return ShowPlatformMessage(caption, text, kind);
}

}  // namespace

void SetMessageHandler(QLN_MessageHandler handler, void *context) noexcept {
  std::lock_guard guard(handlerLock);
  installed = {handler, context};
}

bool AskYesNo(const char *caption, const char *text) noexcept {
  return Show(caption, text, QLN_MESSAGE_YES_NO) != 0;
}

void ShowMessage(const char *caption, const char *text) noexcept {
  Show(caption, text, QLN_MESSAGE_OK);
}

}  // namespace qln::platform
