// SPDX-License-Identifier: MIT
#pragma once

#include <QFileDialog>

#include "FileChooser.h"

namespace qln::client {

// The file-open dialog OpenDialog1 of the main window.
class DialogFileChooser final : public FileChooser {
 public:
  DialogFileChooser();

  std::optional<QString> ChooseFile(const QStringList &nameFilters, const QString &folder) override;

 private:
  QFileDialog dialog_;
};

}  // namespace qln::client
