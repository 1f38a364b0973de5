// SPDX-License-Identifier: MIT
#include "RecordingPresenter.h"

namespace qln::client::test {

QString RecordingPresenter::Box(const QString &caption, const QString &text) {
  return QStringLiteral("box [%1] %2").arg(caption, text);
}

QString RecordingPresenter::Plain(const QString &text) { return QStringLiteral("plain ") + text; }

QString RecordingPresenter::Question(const QString &caption, const QString &text) {
  return QStringLiteral("question [%1] %2").arg(caption, text);
}

QString RecordingPresenter::Error(const QString &text) { return QStringLiteral("error ") + text; }

void RecordingPresenter::ShowMessageBox(const QString &caption, const QString &text) {
  shown_.append(Box(caption, text));
}

void RecordingPresenter::ShowPlainMessage(const QString &text) { shown_.append(Plain(text)); }

bool RecordingPresenter::AskYesNo(const QString &caption, const QString &text) {
  shown_.append(Question(caption, text));
  if (answers_.empty()) {
    return true;
  }
  const bool answer = answers_.front();
  answers_.pop_front();
  return answer;
}

void RecordingPresenter::ReportError(const QString &text) { shown_.append(Error(text)); }

}  // namespace qln::client::test
