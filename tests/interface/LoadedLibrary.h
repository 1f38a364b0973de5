// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "quillon_exports.h"

namespace qln::test {

// The built shared library, loaded with the platform's loader and bound by
// name the way any caller binds it: every export of the table, under its
// name without the QLN_ prefix.
struct Quillon {
#define QLN_ENTRY_POINT(ordinal, name, shortName, result, parameters, stackBytes, origin) \
  result(QLN_CALL *shortName) parameters;
  QLN_EXPORTS(QLN_ENTRY_POINT)
#undef QLN_ENTRY_POINT
};

// Loaded once per test program and never unloaded, as the client does;
// a missing export fails the test that asks for the library.
const Quillon &Library();

// Where the library under test was built.
std::string LibraryPath();

}  // namespace qln::test
