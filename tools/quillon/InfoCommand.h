// SPDX-License-Identifier: MIT
#pragma once

#include <span>

namespace qln::tool {

// quillon info [--json] FILE...: each movie's summary. `arguments` are
// those after "info". The exit code: 0 all shown, 1 some file did not
// load (the others are shown all the same), 2 the arguments are wrong.
int InfoCommand(std::span<char *const> arguments);

}  // namespace qln::tool
