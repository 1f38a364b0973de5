// SPDX-License-Identifier: MIT
#pragma once

#include <span>

namespace qln::tool {

// quillon dacs [--wait SECONDS] [--interface ADDRESS | --scan ADDRESS]: the
// DACs found on the network.
int DacsCommand(std::span<char *const> arguments);

}  // namespace qln::tool
