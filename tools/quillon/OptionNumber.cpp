// SPDX-License-Identifier: MIT
#include "OptionNumber.h"

#include <cstdlib>

namespace qln::tool {

bool ParseOptionNumber(const char *text, long low, long high, std::int32_t &value) {
  char *end = nullptr;
  const long parsed = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || parsed < low || parsed > high) {
    return false;
  }
  value = static_cast<std::int32_t>(parsed);
  return true;
}

std::string TakeOptionNumber(std::string_view name, const char *text, long low, long high, std::int32_t &value) {
  if (ParseOptionNumber(text, low, high, value)) {
    return "";
  }
  return std::string(name) + " takes a whole number from " + std::to_string(low) + " to " + std::to_string(high) +
         ", not " + text;
}

}  // namespace qln::tool
