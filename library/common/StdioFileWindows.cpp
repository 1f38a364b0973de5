// SPDX-License-Identifier: MIT
#include <cstdio>
#include <new>
#include <string>
#include <string_view>

#include "common/StdioFile.h"
#include "common/WindowsPath.h"

namespace qln {

std::FILE *OpenStdioFile(const char *path, const char *mode) noexcept {
  try {
    const std::wstring wide = Widened(path);
    if (wide.empty()) {
      return nullptr;
    }
    // A mode is ASCII: "rb", "w".
    const std::string_view narrowMode(mode);
    const std::wstring wideMode(narrowMode.begin(), narrowMode.end());
    return _wfopen(LongForm(wide).c_str(), wideMode.c_str());
  } catch (const std::bad_alloc &) {
    return nullptr;
  }
}

}  // namespace qln
