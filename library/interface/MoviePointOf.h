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

// The exported record of a movie's point record: the same bytes, moved as
// the two words the record is returned in. Copied field by field, the
// compiler stores the fields one by one and loads them back as those
// words, a stall on every call.
inline MoviePoint MoviePointOf(const PointRecord &record) noexcept {
  std::uint64_t low = 0;
  std::uint32_t high = 0;
  std::memcpy(&low, &record, sizeof low);
  std::memcpy(&high, &record.g, sizeof high);
  MoviePoint point;
  std::memcpy(&point, &low, sizeof low);
  std::memcpy(&point.G, &high, sizeof high);
  return point;
}

}  // namespace qln
