// SPDX-License-Identifier: MIT
#include "CommandUsage.h"

#include <cstdio>
#include <span>
#include <string_view>

#include "StandardOutput.h"

namespace qln::tool {

bool AsksForHelp(int count, char **arguments) {
  for (const char *argument : std::span(arguments, static_cast<std::size_t>(count))) {
    if (std::string_view(argument) == "--help") {
      return true;
    }
  }
  return false;
}

int ShowUsage(const char *usage) {
  quillon::Write(usage);
  return 0;
}

int UsageError(const char *usage) {
  std::fputs(usage, stderr);
  return 2;
}

}  // namespace qln::tool
