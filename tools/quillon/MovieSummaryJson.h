// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "MovieSummary.h"

// `quillon info --json`: one object a file, laid out in docs/json.md.
namespace qln::tool {

inline constexpr const char *kInfoSchema = "quillon-info/1";

// The object of a movie that loaded; `warning` is what its load still had
// to say, or empty.
std::string SummaryJson(const std::string &file, const MovieSummary &movie, const std::string &warning);

// The object of a file that did not load, and why.
std::string FailureJson(const std::string &file, const std::string &cause);

// A frame's QLN_FRAME_ value as the schema names it.
const char *FrameFormatToken(std::int32_t format);

}  // namespace qln::tool
