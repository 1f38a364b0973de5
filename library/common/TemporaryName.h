// SPDX-License-Identifier: MIT
#pragma once

#include <string>

namespace qln {

// The name of a file that is about to replace another in the same folder:
// a few fixed characters and a random part, short whatever the target's
// name is, so that a target whose name is as long as the system allows
// can still be replaced. Two calls, in one process or in two, differ.
std::string TemporaryName();

}  // namespace qln
