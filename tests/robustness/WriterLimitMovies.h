// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

#include "fixtures/IldaBuilder.h"

namespace qln::test {

// ILDA movies at and beyond what the writers can write whole, read with
// full counts.

// `total` frames by the first header, of which frame 0 has a point and,
// when `litAt32768`, frame 32 768 too; all others empty.
IldaBuilder ManyFrames(std::uint16_t total, bool litAt32768 = false);

// One 2D frame of `points` points.
IldaBuilder ManyPoints(int points);

// `frames` frames that take turns between two palette sections of
// `colours` colours each (none in both), each frame using every colour of
// its table: the file holds two sections, its frames change tables at every
// frame.
IldaBuilder TablesInTurn(int frames, int colours);

}  // namespace qln::test
