// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>

// Plain checks for the test programs that run under wine, where GoogleTest is
// not built: a failure is reported with its place and both values, and the
// program's exit code says whether any check failed.
namespace qln::wintest {

void Record(bool passed, const char *file, int line, const std::string &what);

// "N passed, N failed" on standard output; the exit code of main.
int Summary();

template <typename A, typename B>
void RecordEqual(const A &actual, const B &expected, const char *file, int line, const char *expression) {
  if (actual == expected) {
    Record(true, file, line, expression);
    return;
  }
  std::ostringstream what;
  what << expression << ": got " << +actual << ", expected " << +expected;
  Record(false, file, line, what.str());
}

// Null is a value of its own here, unequal to every text.
void RecordText(const char *actual, const char *expected, const char *file, int line, const char *expression);

}  // namespace qln::wintest

#define QLN_CHECK(condition) ::qln::wintest::Record(static_cast<bool>(condition), __FILE__, __LINE__, #condition)
#define QLN_CHECK_EQ(actual, expected) \
  ::qln::wintest::RecordEqual((actual), (expected), __FILE__, __LINE__, #actual " == " #expected)
#define QLN_CHECK_TEXT(actual, expected) \
  ::qln::wintest::RecordText((actual), (expected), __FILE__, __LINE__, #actual " == " #expected)
