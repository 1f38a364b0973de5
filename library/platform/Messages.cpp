#include "platform/Messages.h"

#include <mutex>

namespace qln::platform {
namespace {

struct InstalledHandler {
  MessageHandler handler = nullptr;
  void *context = nullptr;
};

std::mutex handlerLock;
InstalledHandler installed;

bool Show(const char *caption, const char *text, MessageKind kind) noexcept {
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

void SetMessageHandler(MessageHandler handler, void *context) noexcept {
  std::lock_guard guard(handlerLock);
  installed = {handler, context};
}

bool AskYesNo(const char *caption, const char *text) noexcept {
  return Show(caption, text, MessageKind::Question);
}

void ShowMessage(const char *caption, const char *text) noexcept {
  Show(caption, text, MessageKind::Note);
}

}  // namespace qln::platform
