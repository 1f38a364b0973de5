// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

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

// The exported record of a movie's point record, from the two words it
// travels in (record::Words): the same bytes.
inline MoviePoint MoviePointOf(record::Words words) noexcept {
  MoviePoint point;
  std::memcpy(&point, &words.low, sizeof words.low);
  std::memcpy(&point.G, &words.high, sizeof words.high);
  return point;
}

}  // namespace qln
