// SPDX-License-Identifier: MIT
#include "StandardOutput.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace quillon {
namespace {

// The cause of the first write that failed; 0 while all went well.
int firstFailure = 0;

void Remember(int cause) {
  if (firstFailure == 0) {
    // A stream can fail without a cause of its own (a write by another
    // part of the program that was not checked): an input/output error.
    firstFailure = cause != 0 ? cause : EIO;
  }
}

}  // namespace

void Print(const char *format, ...) {
  if (firstFailure != 0) {
    return;
  }
  std::va_list arguments;
  va_start(arguments, format);
  errno = 0;
  const int written = std::vfprintf(stdout, format, arguments);
  va_end(arguments);
  if (written < 0) {
    Remember(errno);
  }
}

void Write(std::string_view text) {
  if (firstFailure != 0 || text.empty()) {
    return;
  }
  errno = 0;
  if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size()) {
    Remember(errno);
  }
}

bool OutputWorks() { return firstFailure == 0; }

bool FinishOutput() {
  errno = 0;
  if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
    Remember(errno);
  }
  errno = 0;
  // Some file systems say only when the file is closed that the data did not fit.
  if (std::fclose(stdout) != 0) {
    Remember(errno);
  }
  if (firstFailure == 0) {
    return true;
  }
  std::fprintf(stderr, "quillon: cannot write to standard output: %s\n", std::strerror(firstFailure));
  return false;
}

}  // namespace quillon
