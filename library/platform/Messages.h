#pragma once

#include "quillon.h"

namespace qln::platform {

// Every message box of the library goes through here, so that a host program
// can show them its own way and tests can answer them.
void SetMessageHandler(QLN_MessageHandler handler, void *context) noexcept;

// A modal Yes/No question; true for Yes.
bool AskYesNo(const char *caption, const char *text) noexcept;

// A modal message with a single OK button.
void ShowMessage(const char *caption, const char *text) noexcept;

// The platform's own box, used when no handler is installed.
int32_t ShowPlatformMessage(const char *caption, const char *text, int32_t kind) noexcept;

}  // namespace qln::platform
