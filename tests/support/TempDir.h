// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

namespace qln::test {

// A fresh directory for one test's files, removed with everything in it.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir &) = delete;
  TempDir &operator=(const TempDir &) = delete;

  const std::filesystem::path &Path() const { return path_; }
  std::string File(std::string_view name) const { return (path_ / name).string(); }

  // Writes the bytes as the file `name` and gives its full path.
  std::string Write(std::string_view name, std::span<const std::uint8_t> bytes) const;
  std::string WriteText(std::string_view name, std::string_view text) const;

 private:
  std::filesystem::path path_;
};

std::string ReadBytes(const std::string &path);

}  // namespace qln::test
