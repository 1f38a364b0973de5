#include "interface/CallerMessages.h"

#include <mutex>

#include "platform/Messages.h"

namespace qln {
namespace {

// The platform layer knows its own handler type only; the caller's, with
// its calling convention and message codes, is called through this.
struct CallerHandler {
  QLN_MessageHandler handler = nullptr;
  void *context = nullptr;
};

std::mutex callerLock;
CallerHandler installed;

bool ShowThroughCaller(const char *caption, const char *text, platform::MessageKind kind, void *) {
  CallerHandler current;
  {
    std::lock_guard guard(callerLock);
    current = installed;
  }
  // Removed while this message was on its way.
  if (current.handler == nullptr) {
    return platform::ShowPlatformMessage(caption, text, kind);
  }
  const int32_t code = kind == platform::MessageKind::Question ? QLN_MESSAGE_YES_NO : QLN_MESSAGE_OK;
  return current.handler(caption, text, code, current.context) != 0;
}

}  // namespace

void InstallCallerMessages(QLN_MessageHandler handler, void *context) noexcept {
  std::lock_guard guard(callerLock);
  installed = {handler, context};
  platform::SetMessageHandler(handler != nullptr ? &ShowThroughCaller : nullptr, nullptr);
}

}  // namespace qln
