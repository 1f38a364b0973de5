// SPDX-License-Identifier: MIT
#include "CommandUsage.h"

#include <cstdio>
#include <string>

#include "StandardOutput.h"

namespace qln::tool {

int CommandUsage::Show() const {
  quillon::Write(usage_);
  return 0;
}

int CommandUsage::Mistake(std::string_view words) const {
  const std::string said = std::string(command_) + ": " + std::string(words) + "\n" + std::string(usage_);
  std::fputs(said.c_str(), stderr);
  return 2;
}

}  // namespace qln::tool
