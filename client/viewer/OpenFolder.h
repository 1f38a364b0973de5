// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

class QSettings;

namespace qln::client {

// Where the Open dialog starts: the sample movies the first time, then the
// folder of the last movie chosen, kept in the settings.
class OpenFolder {
 public:
  // `programFolder` is the one the program runs from.
  OpenFolder(QSettings &settings, QString programFolder);

  QString Start() const;
  void Chosen(const QString &file);

  // The sample movies beside the program's folder, as a build makes them;
  // without them the working folder, where scripts/run.sh puts the
  // program among the samples.
  static QString SamplesFolder(const QString &programFolder);

 private:
  QSettings &settings_;
  QString programFolder_;
};

}  // namespace qln::client
