// SPDX-License-Identifier: MIT
#include "interface/CallerMessages.h"

#include "platform/InstalledHandler.h"
#include "platform/Messages.h"

namespace qln {
namespace {

// The platform layer knows its own handler type only; the caller's, with
// its calling convention and message codes, is called through this.
platform::InstalledHandler<QLN_MessageHandler> installed;

bool ShowThroughCaller(const char *caption, const char *text, platform::MessageKind kind, void *) {
  const auto [handler, context] = installed.Current();
  if (handler == nullptr) {
    return platform::ShowPlatformMessage(caption, text, kind);
  }
  const int32_t code = kind == platform::MessageKind::Question ? QLN_MESSAGE_YES_NO : QLN_MESSAGE_OK;
  return handler(caption, text, code, context) != 0;
}

}  // namespace

// The platform layer keeps calling through here whatever is installed, so
// that installs from several threads end with the last one in place.
void InstallCallerMessages(QLN_MessageHandler handler, void *context) noexcept {
  installed.Install(handler, context);
  platform::SetMessageHandler(&ShowThroughCaller, nullptr);
}

}  // namespace qln
