// SPDX-License-Identifier: MIT
#pragma once

#include <span>

namespace qln::tool {

// quillon convert FILE OUT [--format 0|1|4|5]: the movie written as ZPM or
// ILDA, as the output's suffix says. `arguments` are those after "convert".
int ConvertCommand(std::span<char *const> arguments);

}  // namespace qln::tool
