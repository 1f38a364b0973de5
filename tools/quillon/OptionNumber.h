// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

namespace qln::tool {

// An option's whole number as a user writes it, decimal, within
// `low`..`high`. False for anything else, `value` then unchanged.
bool ParseOptionNumber(const char *text, long low, long high, std::int32_t &value);

}  // namespace qln::tool
