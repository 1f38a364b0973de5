// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <vector>

#include "quillon.h"

namespace qln::render {

// One frame as the library hands it out, point by point. Absent points
// (FrameNr QLN_NO_POINT_FRAME) keep their place, so point numbers stay the
// library's.
struct MovieFrame {
  std::vector<MoviePoint> points;
  // 2 or 3; the Z of a two-dimensional frame is a marker, not a depth.
  std::int32_t dimensions = 2;
};

inline bool IsPresent(const MoviePoint &point) { return point.FrameNr != QLN_NO_POINT_FRAME; }
inline bool IsBlanked(const MoviePoint &point) { return point.Blanking != 0; }

}  // namespace qln::render
