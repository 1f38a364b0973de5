// SPDX-License-Identifier: MIT
#pragma once

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace qln::wintest {

// The names of the files in the folder, sorted, joined by spaces: what a
// write left behind shows here.
inline std::string FolderListing(const std::filesystem::path &folder) {
  std::vector<std::string> names;
  for (const auto &entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  std::string listing;
  for (const std::string &name : names) {
    listing += (listing.empty() ? "" : " ") + name;
  }
  return listing;
}

}  // namespace qln::wintest
