// SPDX-License-Identifier: MIT
#pragma once

namespace qln::tool {

extern const char kPointsUsage[];

// quillon points [--json] FILE [FRAME]: the points as the library hands
// them out. `arguments` are those after "points". The exit code: 0
// written, 1 the movie or the frame failed, 2 the arguments are wrong.
int PointsCommand(int count, char **arguments);

}  // namespace qln::tool
