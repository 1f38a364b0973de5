// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

namespace qln::tool {

// A frame number as a user writes it: decimal, from 0. False for anything
// else, `frame` then unchanged.
bool ParseFrameNumber(const char *text, std::int32_t &frame);

}  // namespace qln::tool
