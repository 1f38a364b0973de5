// SPDX-License-Identifier: MIT
#pragma once

#include <span>

namespace qln::tool {

// quillon play MOVIE URL [options]: the movie on a laser, with a live status.
int PlayCommand(std::span<char *const> arguments);

}  // namespace qln::tool
