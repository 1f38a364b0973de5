// SPDX-License-Identifier: MIT
#include "RecentFiles.h"

#include <QSettings>

namespace qln::client {
namespace {

const QString kKey = QStringLiteral("viewer/recentFiles");

}  // namespace

QStringList RecentFiles::Paths() const { return settings_.value(kKey).toStringList(); }

void RecentFiles::Add(const QString &path) {
  QStringList paths = Paths();
  paths.removeAll(path);
  paths.prepend(path);
  settings_.setValue(kKey, paths.mid(0, kKept));
}

void RecentFiles::Remove(const QString &path) {
  QStringList paths = Paths();
  if (paths.removeAll(path) > 0) {
    settings_.setValue(kKey, paths);
  }
}

}  // namespace qln::client
