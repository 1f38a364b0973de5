// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

namespace qln::platform {

enum class MessageKind : std::uint8_t {
  Note,      // a message with an OK button
  Question,  // a question with Yes and No buttons
};

// Shows one message its own way and answers true for Yes or OK. Called
// synchronously on the thread that raises the message.
using MessageHandler = bool (*)(const char *caption, const char *text, MessageKind kind, void *context);

// Every message box of the library goes through here, so that a host program
// can show them its own way and tests can answer them. A null handler
// restores the platform's own boxes.
void SetMessageHandler(MessageHandler handler, void *context) noexcept;

// A modal Yes/No question; true for Yes.
bool AskYesNo(const char *caption, const char *text) noexcept;

// A modal message with a single OK button.
void ShowMessage(const char *caption, const char *text) noexcept;

// The platform's own box, used when no handler is installed.
bool ShowPlatformMessage(const char *caption, const char *text, MessageKind kind) noexcept;

}  // namespace qln::platform
