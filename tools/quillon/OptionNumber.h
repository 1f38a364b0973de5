// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qln::tool {

// An option's whole number as a user writes it, decimal, within
// `low`..`high`. False for anything else, `value` then unchanged.
bool ParseOptionNumber(const char *text, long low, long high, std::int32_t &value);

// The same for the value of the option `name`: "" once `value` holds it,
// else what is wrong with it, in words: "--wait takes a whole number from 1
// to 60, not 61".
std::string TakeOptionNumber(std::string_view name, const char *text, long low, long high, std::int32_t &value);

}  // namespace qln::tool
