// SPDX-License-Identifier: MIT
#include "ilda/TextFile.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <new>

#include "common/StdioFile.h"

namespace qln {
namespace {

struct FileCloser {
  void operator()(std::FILE *file) const noexcept { std::fclose(file); }
};

}  // namespace

bool ReadTextFile(const char *path, std::string &text, std::size_t limit) noexcept {
  // Not in text mode: on Windows that ends the file at its first 0x1A byte.
  const std::unique_ptr<std::FILE, FileCloser> file(OpenStdioFile(path, "rb"));
  if (!file) {
    return false;
  }
  char chunk[4096];
  try {
    std::size_t got = 0;
    for (std::size_t left = limit; left > 0; left -= got) {
      got = std::fread(chunk, 1, std::min(sizeof chunk, left), file.get());
      if (got == 0) {
        break;
      }
      text.append(chunk, got);
    }
  } catch (const std::bad_alloc &) {
    return false;
  }
  return std::ferror(file.get()) == 0;
}

}  // namespace qln
