#include "LibraryMessages.h"

#include <exception>

#include "LibraryText.h"
#include "MessagePresenter.h"

namespace qln::client {

std::int32_t QLN_CALL ShowLibraryMessage(const char *caption, const char *text, std::int32_t kind,
                                         void *context) {
  auto &presenter = *static_cast<MessagePresenter *>(context);
  // Called from inside the library: nothing may unwind through it.
  try {
    if (kind == QLN_MESSAGE_YES_NO) {
      return presenter.AskYesNo(CopyLibraryText(caption), CopyLibraryText(text)) ? 1 : 0;
    }
    presenter.ShowMessageBox(CopyLibraryText(caption), CopyLibraryText(text));
  } catch (const std::exception &) {
    // A box that could not be shown counts as the answer that keeps
    // messages coming, as if the user had pressed Yes or OK.
  }
  return 1;
}

}  // namespace qln::client
