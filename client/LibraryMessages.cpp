// SPDX-License-Identifier: MIT
#include "LibraryMessages.h"

#include <QString>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>

#include "LibraryText.h"
#include "MessagePresenter.h"

namespace qln::client {
namespace {

// Set while the program starts, on the thread that makes the windows.
const std::thread::id kGuiThread = std::this_thread::get_id();

struct WaitingMessage {
  MessagePresenter *presenter;
  QString caption;
  QString text;
  std::int32_t kind;
};

// One message at a time crosses to the GUI thread, and its answer back; a
// second message waits until the first one's thread has taken its answer.
std::mutex mailboxMutex;
std::condition_variable mailboxChanged;
// Taken from the deposit of a message until its thread has its answer.
bool occupied = false;
std::optional<WaitingMessage> waiting;
std::optional<std::int32_t> answer;

// A box that could not be shown counts as the answer that keeps messages
// coming, as if the user had pressed Yes or OK.
std::int32_t Show(MessagePresenter &presenter, const QString &caption, const QString &text,
                  std::int32_t kind) noexcept {
  try {
    if (kind == QLN_MESSAGE_YES_NO) {
      return presenter.AskYesNo(caption, text) ? 1 : 0;
    }
    presenter.ShowMessageBox(caption, text);
  } catch (const std::exception &) {
  }
  return 1;
}

}  // namespace

std::int32_t QLN_CALL ShowLibraryMessage(const char *caption, const char *text, std::int32_t kind, void *context) {
  auto &presenter = *static_cast<MessagePresenter *>(context);
  // Called from inside the library: nothing may unwind through it.
  try {
    WaitingMessage message{&presenter, CopyLibraryText(caption), CopyLibraryText(text), kind};
    if (std::this_thread::get_id() == kGuiThread) {
      return Show(presenter, message.caption, message.text, kind);
    }
    std::unique_lock lock(mailboxMutex);
    mailboxChanged.wait(lock, [] { return !occupied; });
    occupied = true;
    waiting = std::move(message);
    mailboxChanged.wait(lock, [] { return answer.has_value(); });
    const std::int32_t given = *answer;
    answer.reset();
    occupied = false;
    mailboxChanged.notify_all();
    return given;
  } catch (const std::exception &) {
    // The texts could not be copied: answered as a box that was not shown.
  }
  return 1;
}

void ServeLibraryMessages(MessagePresenter *instead) {
  std::optional<WaitingMessage> message;
  {
    const std::lock_guard lock(mailboxMutex);
    message = std::move(waiting);
    waiting.reset();
  }
  if (!message) {
    return;
  }
  // The box is modal and may stay up long: the mailbox is not held meanwhile.
  const std::int32_t given =
      Show(instead != nullptr ? *instead : *message->presenter, message->caption, message->text, message->kind);
  {
    const std::lock_guard lock(mailboxMutex);
    answer = given;
  }
  mailboxChanged.notify_all();
}

}  // namespace qln::client
