// SPDX-License-Identifier: MIT
#pragma once

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace qln::wintest {

// A name as Windows holds it, in UTF-8, which shows every name (the ANSI
// code page has no bytes for 日本).
inline std::string Utf8Name(const std::filesystem::path &path) {
  const std::u8string name = path.u8string();
  return {name.begin(), name.end()};
}

// What is in the folder, its subfolders' files too, by their names below
// it (日本\a.zpm), sorted, joined by spaces: what a write left behind
// shows here.
inline std::string FolderListing(const std::filesystem::path &folder) {
  std::vector<std::string> names;
  for (const auto &entry : std::filesystem::recursive_directory_iterator(folder)) {
    names.push_back(Utf8Name(entry.path().lexically_relative(folder)));
  }
  std::sort(names.begin(), names.end());
  std::string listing;
  for (const std::string &name : names) {
    listing += (listing.empty() ? "" : " ") + name;
  }
  return listing;
}

}  // namespace qln::wintest
