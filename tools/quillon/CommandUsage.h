// SPDX-License-Identifier: MIT
#pragma once

#include <string_view>

namespace qln::tool {

// How a command answers for its arguments: its usage text on standard
// output when asked for; on standard error, after one line that says what
// is wrong, when it cannot take them.
class CommandUsage {
 public:
  // `command` begins each line about a mistake: "quillon info".
  CommandUsage(std::string_view command, std::string_view usage) : command_(command), usage_(usage) {}

  // The usage asked for: exit status 0.
  int Show() const;

  // "quillon info: unknown option --jsn", then the usage: exit status 2.
  int Mistake(std::string_view words) const;

 private:
  std::string_view command_;
  std::string_view usage_;
};

}  // namespace qln::tool
