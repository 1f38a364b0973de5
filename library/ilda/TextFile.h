#pragma once

#include <string>

namespace qln {

// Appends the whole text file to `text`, byte for byte: line ends arrive as
// the file has them, so their reader takes CR LF, LF and CR itself, and the
// same file gives the same text on every system. False when it cannot be
// opened or read whole.
bool ReadTextFile(const char *path, std::string &text) noexcept;

}  // namespace qln
