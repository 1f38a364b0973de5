// SPDX-License-Identifier: MIT
#include "StandardInput.h"

#include <cstdio>
#include <cstring>
#include <utility>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace quillon {

bool IsStandardInput(const char *path) { return std::strcmp(path, "-") == 0; }

bool ReadStandardInput(std::vector<std::uint8_t> &bytes) {
#ifdef _WIN32
  // In text mode a movie's CR LF pairs and its 0x1A bytes would be changed.
  _setmode(_fileno(stdin), _O_BINARY);
#endif
  std::vector<std::uint8_t> read;
  std::uint8_t chunk[1 << 16];
  std::size_t got = 0;
  while ((got = std::fread(chunk, 1, sizeof chunk, stdin)) > 0) {
    read.insert(read.end(), chunk, chunk + got);
  }
  if (std::ferror(stdin) != 0) {
    return false;
  }
  bytes = std::move(read);
  return true;
}

}  // namespace quillon
