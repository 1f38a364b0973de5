// SPDX-License-Identifier: MIT
// The version resource of each file named, read as Windows' own file
// properties read it: the fixed version numbers and the version texts say
// the project's version, and the original file name is the file's.
//
//   windows_version_resource_test VERSION FILE...
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "Check.h"

namespace qln::wintest {
namespace {

std::string FileName(const std::string &path) {
  const std::size_t slash = path.find_last_of("\\/");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// One text of the US English, Unicode block, or null.
const char *Text(std::vector<char> &block, const char *name) {
  const std::string key = std::string("\\StringFileInfo\\040904B0\\") + name;
  void *value = nullptr;
  UINT length = 0;
  if (VerQueryValueA(block.data(), key.c_str(), &value, &length) == 0 || length == 0) {
    return nullptr;
  }
  return static_cast<const char *>(value);
}

void CheckFile(const std::string &path, const std::string &version) {
  std::printf("== %s\n", path.c_str());
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeA(path.c_str(), &ignored);
  QLN_CHECK(size > 0);
  if (size == 0) {
    return;
  }
  std::vector<char> block(size);
  QLN_CHECK(GetFileVersionInfoA(path.c_str(), 0, size, block.data()) != 0);
  void *value = nullptr;
  UINT length = 0;
  QLN_CHECK(VerQueryValueA(block.data(), "\\", &value, &length) != 0 && length >= sizeof(VS_FIXEDFILEINFO));
  if (value == nullptr) {
    return;
  }
  const auto *fixed = static_cast<const VS_FIXEDFILEINFO *>(value);
  QLN_CHECK_EQ(fixed->dwSignature, 0xFEEF04BDu);
  char numbers[64];
  std::snprintf(numbers, sizeof numbers, "%lu.%lu.%lu.%lu", static_cast<unsigned long>(HIWORD(fixed->dwFileVersionMS)),
                static_cast<unsigned long>(LOWORD(fixed->dwFileVersionMS)),
                static_cast<unsigned long>(HIWORD(fixed->dwFileVersionLS)),
                static_cast<unsigned long>(LOWORD(fixed->dwFileVersionLS)));
  QLN_CHECK_TEXT(numbers, (version + ".0").c_str());
  QLN_CHECK_EQ(fixed->dwProductVersionMS, fixed->dwFileVersionMS);
  QLN_CHECK_EQ(fixed->dwProductVersionLS, fixed->dwFileVersionLS);
  const bool library = FileName(path).ends_with(".dll");
  QLN_CHECK_EQ(fixed->dwFileType, library ? DWORD{VFT_DLL} : DWORD{VFT_APP});
  QLN_CHECK_TEXT(Text(block, "FileVersion"), version.c_str());
  QLN_CHECK_TEXT(Text(block, "ProductVersion"), version.c_str());
  QLN_CHECK_TEXT(Text(block, "ProductName"), "Quillon");
  QLN_CHECK_TEXT(Text(block, "OriginalFilename"), FileName(path).c_str());
}

}  // namespace
}  // namespace qln::wintest

int main(int argc, char **argv) {
  if (argc < 3) {
    std::fputs("usage: windows_version_resource_test VERSION FILE...\n", stderr);
    return 2;
  }
  for (int i = 2; i < argc; ++i) {
    qln::wintest::CheckFile(argv[i], argv[1]);
  }
  return qln::wintest::Summary();
}
