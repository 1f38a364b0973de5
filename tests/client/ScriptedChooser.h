// SPDX-License-Identifier: MIT
#pragma once

#include <QList>

#include "FileChooser.h"

namespace qln::client::test {

// Stands in for the file-open dialog: hands out the scripted choices in
// order (cancel once they have run out) and keeps the filters and folders
// it was offered.
class ScriptedChooser final : public FileChooser {
 public:
  std::optional<QString> ChooseFile(const QStringList &nameFilters, const QString &folder) override {
    offered_.append(nameFilters);
    folders_.append(folder);
    const QString choice = choices_.isEmpty() ? QString() : choices_.takeFirst();
    if (choice.isNull()) {
      return std::nullopt;
    }
    return choice;
  }

  void Choose(const QString &path) { choices_.append(path); }
  // A null choice stands for Cancel.
  void Cancel() { choices_.append(QString()); }
  const QList<QStringList> &Offered() const { return offered_; }
  // Where each dialog was to start.
  const QStringList &Folders() const { return folders_; }

 private:
  QStringList choices_;
  QList<QStringList> offered_;
  QStringList folders_;
};

}  // namespace qln::client::test
