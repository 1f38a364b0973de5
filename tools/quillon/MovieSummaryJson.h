// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "MovieSummary.h"

// `quillon info --json`: one object a file, laid out in docs/json.md.
namespace qln::tool {

// The object of a movie that loaded; `warning` is what its load still had
// to say, or empty.
std::string SummaryJson(const std::string &file, const MovieSummary &movie, const std::string &warning);

// The object of a file that did not load, and why.
std::string FailureJson(const std::string &file, const std::string &cause);

}  // namespace qln::tool
