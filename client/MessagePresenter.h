// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

namespace qln::client {

// Every box the client shows goes through here, so that tests can record the
// boxes and answer them instead of a person.
class MessagePresenter {
 public:
  virtual ~MessagePresenter() = default;

  // A modal box with no owner window, the caption, the text, a single OK
  // button and no icon.
  virtual void ShowMessageBox(const QString &caption, const QString &text) = 0;

  // The toolkit's plain message dialog: captioned with the application's
  // name, a single OK button.
  virtual void ShowPlainMessage(const QString &text) = 0;

  // A modal question with Yes and No buttons; true for Yes.
  virtual bool AskYesNo(const QString &caption, const QString &text) = 0;

  // The standard report of an exception that ended an event handler.
  virtual void ReportError(const QString &text) = 0;
};

}  // namespace qln::client
