// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <vector>

#include "interface/LoadedLibrary.h"

namespace qln::test {

// A movie as the exports serve it: for each frame, the record of every
// point it counts (the no-point record where a point is absent).
using ServedMovie = std::vector<std::vector<MoviePoint>>;

ServedMovie Served(const Quillon &q, int32_t slot);

bool SameFrame(const std::vector<MoviePoint> &a, const std::vector<MoviePoint> &b);

// What must hold after any load that answered `result`: the load's slot
// (the lowest, since every sweep starts from an empty table) is the only
// one held, or none is when it failed; the movie answers every export
// within its documented range, its cursor walks it and stops; and nothing
// is left busy.
void ExpectConsistentAfterLoad(const Quillon &q, int32_t result);

}  // namespace qln::test
