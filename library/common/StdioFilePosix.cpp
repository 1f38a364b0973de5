// SPDX-License-Identifier: MIT
#include "common/StdioFile.h"

namespace qln {

std::FILE *OpenStdioFile(const char *path, const char *mode) noexcept { return std::fopen(path, mode); }

}  // namespace qln
