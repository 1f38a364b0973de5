// SPDX-License-Identifier: MIT
#include "platform/Messages.h"

#include "platform/InstalledHandler.h"

namespace qln::platform {
namespace {

InstalledHandler<MessageHandler> installed;

bool Show(const char *caption, const char *text, MessageKind kind) noexcept {
  // Other threads must still be able to raise their own messages while
  // this one waits for its answer.
  const auto [handler, context] = installed.Current();
  if (handler != nullptr) {
    return handler(caption, text, kind, context);
  }
  return ShowPlatformMessage(caption, text, kind);
}

}  // namespace

void SetMessageHandler(MessageHandler handler, void *context) noexcept { installed.Install(handler, context); }

bool AskYesNo(const char *caption, const char *text) noexcept { return Show(caption, text, MessageKind::Question); }

void ShowMessage(const char *caption, const char *text) noexcept { Show(caption, text, MessageKind::Note); }

}  // namespace qln::platform
