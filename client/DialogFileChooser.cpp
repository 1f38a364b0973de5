// SPDX-License-Identifier: MIT
#include "DialogFileChooser.h"

namespace qln::client {

DialogFileChooser::DialogFileChooser() {
  dialog_.setObjectName(QStringLiteral("OpenDialog1"));
  dialog_.setAcceptMode(QFileDialog::AcceptOpen);
  dialog_.setFileMode(QFileDialog::ExistingFile);
}

std::optional<QString> DialogFileChooser::ChooseFile(const QStringList &nameFilters, const QString &folder) {
  dialog_.setNameFilters(nameFilters);
  if (!folder.isEmpty()) {
    dialog_.setDirectory(folder);
  }
  if (dialog_.exec() != QDialog::Accepted || dialog_.selectedFiles().isEmpty()) {
    return std::nullopt;
  }
  return dialog_.selectedFiles().constFirst();
}

}  // namespace qln::client
