// SPDX-License-Identifier: MIT
#include "FileSuffix.h"

#include <algorithm>
#include <cctype>

namespace qln::tool {

bool HasSuffix(std::string_view path, std::string_view suffix) {
  return path.size() >= suffix.size() &&
         std::equal(suffix.begin(), suffix.end(), path.end() - static_cast<std::ptrdiff_t>(suffix.size()),
                    [](char wanted, char given) { return std::tolower(static_cast<unsigned char>(given)) == wanted; });
}

}  // namespace qln::tool
