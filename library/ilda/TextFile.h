#pragma once

#include <string>

namespace qln {

// Appends the whole text file to `text`, read in text mode (so a carriage
// return and line feed pair arrives as one line feed where the platform
// writes lines that way). False when it cannot be opened or read whole.
bool ReadTextFile(const char *path, std::string &text) noexcept;

}  // namespace qln
