// SPDX-License-Identifier: MIT
#pragma once

namespace qln::tool {

extern const char kPlayUsage[];

// quillon play MOVIE URL [options]: the movie on a laser, with a live status.
int PlayCommand(int count, char **arguments);

}  // namespace qln::tool
