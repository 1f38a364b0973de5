// SPDX-License-Identifier: MIT
#pragma once

#include <string_view>

namespace qln::tool {

// Whether `path` ends in `suffix` (written in lower case), in any case:
// "STAR.ZPM" has the suffix ".zpm".
bool HasSuffix(std::string_view path, std::string_view suffix);

}  // namespace qln::tool
