// SPDX-License-Identifier: MIT
#pragma once

#include <span>

namespace qln::tool {

// quillon points [--json] FILE [FRAME]: the points as the library hands
// them out. `arguments` are those after "points". The exit code: 0
// written, 1 the movie or the frame failed, 2 the arguments are wrong.
int PointsCommand(std::span<char *const> arguments);

}  // namespace qln::tool
