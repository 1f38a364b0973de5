#pragma once

#include <bit>
#include <cstddef>

#include "common/PointRecord.h"
#include "quillon.h"

namespace qln {

static_assert(sizeof(PointRecord) == sizeof(MoviePoint) && offsetof(PointRecord, x) == offsetof(MoviePoint, X) &&
                  offsetof(PointRecord, y) == offsetof(MoviePoint, Y) &&
                  offsetof(PointRecord, z) == offsetof(MoviePoint, Z) &&
                  offsetof(PointRecord, blanking) == offsetof(MoviePoint, Blanking) &&
                  offsetof(PointRecord, r) == offsetof(MoviePoint, R) &&
                  offsetof(PointRecord, g) == offsetof(MoviePoint, G) &&
                  offsetof(PointRecord, b) == offsetof(MoviePoint, B) &&
                  offsetof(PointRecord, frameNr) == offsetof(MoviePoint, FrameNr),
              "a movie's point record is the exported record, field for field");

inline constexpr MoviePoint kNoPoint{0, 0, 0, 0, 0, 0, 0, QLN_NO_POINT_FRAME};

// The exported record of a movie's point record: the same bytes, so it
// costs nothing.
inline MoviePoint MoviePointOf(const PointRecord &record) noexcept { return std::bit_cast<MoviePoint>(record); }

}  // namespace qln
