// SPDX-License-Identifier: MIT
#pragma once

#include <windows.h>

namespace qln {

// A handle of the file layer's own, closed when it goes.
struct Handle {
  HANDLE value = INVALID_HANDLE_VALUE;
  Handle() = default;
  explicit Handle(HANDLE held) noexcept : value(held) {}
  Handle(const Handle &) = delete;
  Handle &operator=(const Handle &) = delete;
  ~Handle() { Close(); }
  bool Valid() const noexcept { return value != INVALID_HANDLE_VALUE; }
  bool Close() noexcept {
    const bool closed = !Valid() || CloseHandle(value) != 0;
    value = INVALID_HANDLE_VALUE;
    return closed;
  }
};

}  // namespace qln
