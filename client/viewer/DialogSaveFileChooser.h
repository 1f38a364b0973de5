// SPDX-License-Identifier: MIT
#pragma once

#include "SaveFileChooser.h"

class QWidget;

namespace qln::client {

class DialogSaveFileChooser final : public SaveFileChooser {
 public:
  std::optional<QString> ChooseSaveFile(const QString &title, const QString &filter,
                                        const QString &suggestedName) override;
};

}  // namespace qln::client
