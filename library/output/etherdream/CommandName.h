// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

namespace qln::output::etherdream {

// The command's name as a failure or a violation says it: "the data command".
const char *CommandName(std::uint8_t command) noexcept;

}  // namespace qln::output::etherdream
