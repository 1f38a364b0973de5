// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace qln::client {

// Asks the user for a movie file, so that tests can choose one instead.
class FileChooser {
 public:
  virtual ~FileChooser() = default;

  // The full path of the chosen file, or nothing when the user cancelled.
  // `nameFilters` are in Qt's form: "Description (*.a *.b)". The dialog
  // starts in `folder`, or where it was last when that is empty.
  virtual std::optional<QString> ChooseFile(const QStringList &nameFilters, const QString &folder) = 0;
};

}  // namespace qln::client
