// SPDX-License-Identifier: MIT
#pragma once

#include "MessagePresenter.h"

namespace qln::client {

// The boxes as a person sees them: Qt message boxes without a parent, so
// that they belong to no window and block the whole application.
class QtMessagePresenter final : public MessagePresenter {
 public:
  void ShowMessageBox(const QString &caption, const QString &text) override;
  void ShowPlainMessage(const QString &text) override;
  bool AskYesNo(const QString &caption, const QString &text) override;
  void ReportError(const QString &text) override;
};

}  // namespace qln::client
