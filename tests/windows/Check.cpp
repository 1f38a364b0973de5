// SPDX-License-Identifier: MIT
#include "Check.h"

#include <cstdio>

namespace qln::wintest {
namespace {

int passedCount = 0;
int failedCount = 0;

}  // namespace

void Record(bool passed, const char *file, int line, const std::string &what) {
  if (passed) {
    ++passedCount;
    return;
  }
  ++failedCount;
  std::printf("FAILED %s:%d: %s\n", file, line, what.c_str());
  std::fflush(stdout);
}

void RecordText(const char *actual, const char *expected, const char *file, int line, const char *expression) {
  const bool equal =
      actual == nullptr || expected == nullptr ? actual == expected : std::string_view(actual) == expected;
  if (equal) {
    Record(true, file, line, expression);
    return;
  }
  const auto shown = [](const char *text) {
    return text == nullptr ? std::string("null") : '"' + std::string(text) + '"';
  };
  Record(false, file, line, std::string(expression) + ": got " + shown(actual) + ", expected " + shown(expected));
}

int Summary() {
  std::printf("%d passed, %d failed\n", passedCount, failedCount);
  return failedCount == 0 && passedCount > 0 ? 0 : 1;
}

}  // namespace qln::wintest
