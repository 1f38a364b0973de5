// SPDX-License-Identifier: MIT
#include "DialogSaveFileChooser.h"

#include <QFileDialog>

namespace qln::client {

std::optional<QString> DialogSaveFileChooser::ChooseSaveFile(const QString &title, const QString &filter,
                                                             const QString &suggestedName) {
  const QString path = QFileDialog::getSaveFileName(nullptr, title, suggestedName, filter);
  if (path.isEmpty()) {
    return std::nullopt;
  }
  return path;
}

}  // namespace qln::client
