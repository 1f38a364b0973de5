// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <cstdio>

#include "MessagePresenter.h"

namespace qln::client::test {

// For programs that run without a person: every box the library or the
// binding would show is printed to standard error instead, and a question
// gets the answer given.
class PrintingPresenter final : public MessagePresenter {
 public:
  explicit PrintingPresenter(bool answer) : answer_(answer) {}

  void ShowMessageBox(const QString &caption, const QString &text) override { Print(caption, text); }
  void ShowPlainMessage(const QString &text) override { Print(QStringLiteral("Quillscope"), text); }
  bool AskYesNo(const QString &caption, const QString &text) override {
    Print(caption, text);
    return answer_;
  }
  void ReportError(const QString &text) override { Print(QStringLiteral("error"), text); }

 private:
  static void Print(const QString &caption, const QString &text) {
    std::fprintf(stderr, "[%s] %s\n", qPrintable(caption), qPrintable(text));
  }

  bool answer_;
};

}  // namespace qln::client::test
