// SPDX-License-Identifier: MIT
#pragma once

#include <QStringList>

class QSettings;

namespace qln::client {

// The movies opened last, newest first, kept in the settings: only paths
// that loaded, so that every entry offered opens.
class RecentFiles {
 public:
  static constexpr qsizetype kKept = 8;

  explicit RecentFiles(QSettings &settings) : settings_(settings) {}

  QStringList Paths() const;
  // Puts the path first; an older entry of it goes.
  void Add(const QString &path);
  // A path that no longer loads.
  void Remove(const QString &path);

 private:
  QSettings &settings_;
};

}  // namespace qln::client
