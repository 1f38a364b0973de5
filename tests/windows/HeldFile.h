// SPDX-License-Identifier: MIT
#pragma once

#include <windows.h>

#include <string>

#include "Check.h"

namespace qln::wintest {

// The file opened as another program opens it, with the sharing given,
// until the holder goes.
class HeldFile {
 public:
  HeldFile(const std::string &path, DWORD sharing)
      : handle_(CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, sharing, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr)) {
    QLN_CHECK(handle_ != INVALID_HANDLE_VALUE);
  }
  ~HeldFile() { CloseHandle(handle_); }
  HeldFile(const HeldFile &) = delete;
  HeldFile &operator=(const HeldFile &) = delete;

 private:
  HANDLE handle_;
};

}  // namespace qln::wintest
