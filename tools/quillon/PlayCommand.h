// SPDX-License-Identifier: MIT
#pragma once

namespace qln::tool {

extern const char kPlayUsage[];
extern const char kDacsUsage[];

// quillon play MOVIE URL [options]: the movie on a laser, with a live status.
int PlayCommand(int count, char **arguments);

// quillon dacs [--wait SECONDS]: the DACs found on the network.
int DacsCommand(int count, char **arguments);

}  // namespace qln::tool
