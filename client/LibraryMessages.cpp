#include "LibraryMessages.h"

#include <QCoreApplication>
#include <QThread>
#include <exception>

#include "LibraryText.h"
#include "MessagePresenter.h"

namespace qln::client {
namespace {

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

std::int32_t QLN_CALL ShowLibraryMessage(const char *caption, const char *text, std::int32_t kind,
                                         void *context) {
  auto &presenter = *static_cast<MessagePresenter *>(context);
  // Called from inside the library: nothing may unwind through it.
  try {
    const QString captionText = CopyLibraryText(caption);
    const QString messageText = CopyLibraryText(text);
    QCoreApplication *application = QCoreApplication::instance();
    if (application == nullptr || QThread::currentThread() == application->thread()) {
      return Show(presenter, captionText, messageText, kind);
    }
    // A load on the viewer's worker thread: boxes exist on the GUI thread
    // only, and the library waits for the answer.
    std::int32_t answer = 1;
    QMetaObject::invokeMethod(
        application, [&] { answer = Show(presenter, captionText, messageText, kind); },
        Qt::BlockingQueuedConnection);
    return answer;
  } catch (const std::exception &) {
  }
  return 1;
}

}  // namespace qln::client
