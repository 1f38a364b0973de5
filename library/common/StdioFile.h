// SPDX-License-Identifier: MIT
#pragma once

#include <cstdio>

namespace qln {

// std::fopen for a path in the bytes the library takes paths in: as they
// are on POSIX systems; on Windows read from UTF-8 or the ANSI code page as
// Widened says (WindowsPath.h), where std::fopen would take ANSI alone. Null
// when the file cannot be opened, as with std::fopen; also for a name that
// is no text of either, and when memory for its wide form cannot be had.
std::FILE *OpenStdioFile(const char *path, const char *mode) noexcept;

}  // namespace qln
