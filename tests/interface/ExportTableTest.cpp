#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>

#include "interface/LoadedLibrary.h"

namespace qln::test {
namespace {

std::set<std::string> ListedExports() {
  std::ifstream list(QLN_EXPORT_LIST);
  std::set<std::string> names;
  std::string line;
  while (std::getline(list, line)) {
    std::istringstream fields(line);
    int ordinal = 0;
    std::string name;
    if (fields >> ordinal >> name) {
      names.insert(name);
    }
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

TEST(ExportTable, TheLibraryExportsExactlyTheListedFunctions) {
  const auto listed = ListedExports();
  ASSERT_EQ(listed.size(), 26u) << "25 exports of the interface plus QLN_SetMessageHandler";
  EXPECT_EQ(DynamicSymbols(LibraryPath()), listed);
}

TEST(ExportTable, EveryListedExportBindsByName) { EXPECT_NO_THROW(Library()); }

}  // namespace
}  // namespace qln::test
