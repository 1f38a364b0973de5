// SPDX-License-Identifier: MIT
#include "zpm/ZpmName.h"

#include <cstring>

namespace qln {

void ZpmName::Set(const char *text) noexcept {
  std::size_t length = 0;
  while (length < kLength && text[length] != '\0') {
    ++length;
  }
  std::memcpy(area_, text, length);
  std::memset(area_ + length, 0, sizeof(area_) - length);
}

void ZpmName::SetBytes(const unsigned char *bytes) noexcept {
  std::memcpy(area_, bytes, kLength);
  area_[kLength] = '\0';
}

}  // namespace qln
