// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <vector>

// A movie read from standard input ("-" where a subcommand takes a FILE):
// its bytes taken whole, as the library takes a file's, and loaded from
// memory.
namespace quillon {

// What a movie from standard input is named: in messages, and where a file
// would give its path.
inline constexpr const char *kStandardInputName = "standard input";

// Whether `path` names standard input.
bool IsStandardInput(const char *path);

// All of standard input, in binary; false, with `bytes` unset, when it could
// not be read to its end.
bool ReadStandardInput(std::vector<std::uint8_t> &bytes);

}  // namespace quillon
