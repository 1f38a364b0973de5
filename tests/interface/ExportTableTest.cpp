// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "interface/LoadedLibrary.h"
#include "quillon_exports.h"

namespace qln::test {
namespace {

#define QLN_TABLE_LINE(ordinal, name, shortName, result, parameters, stackBytes, origin) {#name, origin},
const std::map<std::string, QLN_ExportOrigin> kTable{QLN_EXPORTS(QLN_TABLE_LINE)};
#undef QLN_TABLE_LINE

std::set<std::string> TableNames() {
  std::set<std::string> names;
  for (const auto &line : kTable) {
    names.insert(line.first);
  }
  return names;
}

std::set<std::string> DynamicSymbols(const std::string &library) {
  const std::string command = "nm -D --defined-only '" + library + "'";
  std::unique_ptr<FILE, int (*)(FILE *)> pipe(popen(command.c_str(), "r"), pclose);
  std::set<std::string> names;
  char line[512];
  while (pipe && std::fgets(line, sizeof line, pipe.get()) != nullptr) {
    std::istringstream fields(line);
    std::string address, type, name;
    if (fields >> address >> type >> name) {
      names.insert(name);
    }
  }
  return names;
}

// The functions quillon.h declares for export: each declaration starts a
// line with QLN_API and names its function before the parameter list.
std::set<std::string> DeclaredExports() {
  std::ifstream header(QLN_PUBLIC_HEADER);
  const std::regex declaration(R"(^QLN_API\b[^(]*\b(QLN_\w+)\s*\()");
  std::set<std::string> names;
  for (std::string line; std::getline(header, line);) {
    std::smatch match;
    if (std::regex_search(line, match, declaration)) {
      names.insert(match[1]);
    }
  }
  return names;
}

TEST(ExportTable, TheLibraryExportsExactlyTheTable) { EXPECT_EQ(DynamicSymbols(LibraryPath()), TableNames()); }

// The table's types are checked against the declarations when the tests
// build (HeaderMatchesTable.cpp); this finds a declaration without a line.
TEST(ExportTable, TheHeaderDeclaresExactlyTheTable) { EXPECT_EQ(DeclaredExports(), TableNames()); }

// Callers written for the original interface bind all of it; the table grows
// by added exports only.
TEST(ExportTable, KeepsTheTwentyFiveOriginalExports) {
  const auto isOriginal = [](const auto &line) { return line.second == QLN_ORIGINAL_EXPORT; };
  EXPECT_EQ(std::count_if(kTable.begin(), kTable.end(), isOriginal), 25);
}

TEST(ExportTable, EveryExportBindsByName) { EXPECT_NO_THROW(Library()); }

}  // namespace
}  // namespace qln::test
