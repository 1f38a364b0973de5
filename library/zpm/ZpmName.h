// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>

namespace qln {

// A 50-character name area. One zero byte more than the file holds keeps a
// name that fills all 50 characters terminated where a text is handed out.
class ZpmName {
 public:
  static constexpr std::size_t kLength = 50;

  explicit ZpmName(const char *text) noexcept { Set(text); }

  // Copies at most 50 characters and zero-fills the rest of the area.
  void Set(const char *text) noexcept;
  // Copies exactly 50 bytes, as a file gives them.
  void SetBytes(const unsigned char *bytes) noexcept;

  const char *Text() const noexcept { return area_; }
  const unsigned char *Bytes() const noexcept { return reinterpret_cast<const unsigned char *>(area_); }

 private:
  char area_[kLength + 1] = {};
};

}  // namespace qln
