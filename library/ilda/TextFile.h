// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <string>

namespace qln {

// Appends the text file to `text`, byte for byte, up to its first `limit`
// bytes: line ends arrive as the file has them, so their reader takes
// CR LF, LF and CR itself, and the same file gives the same text on every
// system. The limit keeps a path that never ends (a device) from growing
// memory without bound. False when it cannot be opened or read.
bool ReadTextFile(const char *path, std::string &text, std::size_t limit) noexcept;

}  // namespace qln
