// SPDX-License-Identifier: MIT
#pragma once

#include <span>
#include <string>
#include <vector>

namespace qln::tool {

// The command's arguments in the bytes the library takes paths in. On
// Windows main's argv holds them in the ANSI code page, which has no bytes
// for most names (日本.ild becomes ??.ild, a name no file has), so they are
// taken from the command line as the system keeps it, in UTF-16, and given
// in UTF-8, which names every file; elsewhere they are main's own, as they
// came.
class CommandArguments {
 public:
  // main's argument count and vector, which must outlive this. May throw
  // std::bad_alloc.
  CommandArguments(int count, char **arguments);

  // The program's name first, as in main's argv; like argv, a null pointer
  // follows the last.
  std::span<char *> All() noexcept { return std::span(pointers_).first(pointers_.size() - 1); }

 private:
  std::vector<std::string> texts_;  // those made here, which pointers_ name
  std::vector<char *> pointers_;    // and a null pointer after them
};

}  // namespace qln::tool
