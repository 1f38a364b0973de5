// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringList>
#include <deque>

#include "MessagePresenter.h"

namespace qln::client::test {

// Records every box the client would show, one line each, and answers the
// questions as scripted (Yes once the script has run out).
class RecordingPresenter final : public MessagePresenter {
 public:
  // Lines as recorded: "box [caption] text", "plain text", "question
  // [caption] text", "error text".
  static QString Box(const QString &caption, const QString &text);
  static QString Plain(const QString &text);
  static QString Question(const QString &caption, const QString &text);
  static QString Error(const QString &text);

  void ShowMessageBox(const QString &caption, const QString &text) override;
  void ShowPlainMessage(const QString &text) override;
  bool AskYesNo(const QString &caption, const QString &text) override;
  void ReportError(const QString &text) override;

  void Answer(std::initializer_list<bool> answers) { answers_.insert(answers_.end(), answers); }
  const QStringList &Shown() const { return shown_; }
  void Forget() { shown_.clear(); }

 private:
  QStringList shown_;
  std::deque<bool> answers_;
};

}  // namespace qln::client::test
