// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

namespace qln::client {

// Copies a text the library owns, at once, into one of the client's own; the
// library's texts are in the system's 8-bit encoding. Null gives the empty text.
QString CopyLibraryText(const char *text);

}  // namespace qln::client
