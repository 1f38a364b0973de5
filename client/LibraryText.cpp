// SPDX-License-Identifier: MIT
#include "LibraryText.h"

#include <QFile>

namespace qln::client {

// The library's texts carry the paths it was given back, in the bytes it
// was given them: UTF-8 on Windows, where the client hands it UTF-8.
QString CopyLibraryText(const char *text) {
  if (text == nullptr) {
    return {};
  }
#ifdef _WIN32
  return QString::fromUtf8(text);
#else
  return QString::fromLocal8Bit(text);
#endif
}

QByteArray LibraryPath(const QString &path) {
#ifdef _WIN32
  return path.toUtf8();
#else
  return QFile::encodeName(path);
#endif
}

}  // namespace qln::client
