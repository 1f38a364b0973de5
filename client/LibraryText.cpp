// SPDX-License-Identifier: MIT
#include "LibraryText.h"

namespace qln::client {

QString CopyLibraryText(const char *text) { return text == nullptr ? QString() : QString::fromLocal8Bit(text); }

}  // namespace qln::client
