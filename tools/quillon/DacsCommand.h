// SPDX-License-Identifier: MIT
#pragma once

namespace qln::tool {

extern const char kDacsUsage[];

// quillon dacs [--wait SECONDS] [--interface ADDRESS | --scan ADDRESS]: the
// DACs found on the network.
int DacsCommand(int count, char **arguments);

}  // namespace qln::tool
