// SPDX-License-Identifier: MIT
#pragma once

namespace qln::tool {

extern const char kConvertUsage[];

// quillon convert FILE OUT [--format 0|1|4|5]: the movie written as ZPM or
// ILDA, as the output's suffix says. `arguments` are those after "convert".
int ConvertCommand(int count, char **arguments);

}  // namespace qln::tool
