#include "ilda/TextFile.h"

#include <cstdio>
#include <memory>
#include <new>

namespace qln {
namespace {

struct FileCloser {
  void operator()(std::FILE *file) const noexcept { std::fclose(file); }
};

}  // namespace

bool ReadTextFile(const char *path, std::string &text) noexcept {
  const std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path, "r"));
  if (!file) {
    return false;
  }
  // Text mode may shrink the text below the file's size, so it is read in
  // chunks rather than by the size that seeking would report.
  char chunk[4096];
  try {
    std::size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, file.get())) > 0) {
      text.append(chunk, got);
    }
  } catch (const std::bad_alloc &) {
    return false;
  }
  return std::ferror(file.get()) == 0;
}

}  // namespace qln
