// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QString>

namespace qln::client {

// Copies a text the library owns, at once, into one of the client's own; the
// library's texts are in the encoding of the paths it is given (see
// LibraryPath). Null gives the empty text.
QString CopyLibraryText(const char *text);

// The bytes the library takes for a path: UTF-8 on Windows, where the
// ANSI code page cannot name every file, and the file system's own
// encoding elsewhere.
QByteArray LibraryPath(const QString &path);

}  // namespace qln::client
