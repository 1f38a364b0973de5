// SPDX-License-Identifier: MIT
#include "FrameNumber.h"

#include <cstdlib>

namespace qln::tool {

bool ParseFrameNumber(const char *text, std::int32_t &frame) {
  char *end = nullptr;
  const long value = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || value < 0 || value > INT32_MAX) {
    return false;
  }
  frame = static_cast<std::int32_t>(value);
  return true;
}

}  // namespace qln::tool
