#pragma once

#include <cstdint>

#include "interface/MovieTable.h"
#include "quillon.h"

namespace qln {

inline constexpr MoviePoint kNoPoint{0, 0, 0, 0, 0, 0, 0, QLN_NO_POINT_FRAME};

// The record of a point that PointExists admits; the caller holds TableLock.
MoviePoint PointRecord(Slot &slot, std::int32_t frame, std::int32_t point) noexcept;

}  // namespace qln
