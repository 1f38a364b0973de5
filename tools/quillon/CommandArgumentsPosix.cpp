// SPDX-License-Identifier: MIT
#include "CommandArguments.h"

#include <cstddef>

namespace qln::tool {

CommandArguments::CommandArguments(int count, char **arguments)
    : pointers_(arguments, arguments + (count > 0 ? static_cast<std::size_t>(count) : 0) + 1) {}

}  // namespace qln::tool
