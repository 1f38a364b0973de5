// SPDX-License-Identifier: MIT
#include "DialogFileChooser.h"

#include <QAbstractItemView>
#include <QCompleter>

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
  const int result = dialog_.exec();
  // Enter in the file name box ends the dialog with its completer's list
  // still up: a window of its own, which would take the next click.
  for (QCompleter *completer : dialog_.findChildren<QCompleter *>()) {
    completer->popup()->hide();
  }
  if (result != QDialog::Accepted || dialog_.selectedFiles().isEmpty()) {
    return std::nullopt;
  }
  return dialog_.selectedFiles().constFirst();
}

}  // namespace qln::client
