// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "MovieSummary.h"

namespace qln::tool {

// A movie's summary as `quillon info` prints it for people: the file and
// the movie line by line, then one line a frame. `warning` is what its
// load still had to say, or empty.
std::string SummaryText(const std::string &file, const MovieSummary &movie, const std::string &warning);

}  // namespace qln::tool
