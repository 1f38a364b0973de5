// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <optional>

namespace qln::client {

// Asks where to save a picture, so that tests can answer instead.
class SaveFileChooser {
 public:
  virtual ~SaveFileChooser() = default;

  // The chosen path, or nothing when the user cancelled. `filter` is in
  // Qt's form: "PNG image (*.png)".
  virtual std::optional<QString> ChooseSaveFile(const QString &title, const QString &filter,
                                                const QString &suggestedName) = 0;
};

}  // namespace qln::client
