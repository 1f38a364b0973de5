// SPDX-License-Identifier: MIT
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

#include "common/Expected.h"
#include "common/PointRecord.h"
#include "output/OutputPoint.h"

namespace qln::output {

// A movie's point as the DAC takes it: ILDA's positions are the DAC's own,
// so X and Y stay and Z, which no scanner draws, goes; colours are widened
// from 8 to 16 bits so that full stays full; the brightest colour is the
// intensity, for DACs that take it.
inline OutputPoint ToOutputPoint(const PointRecord &record) noexcept {
  if (record.blanking == record::kBlanked) {
    return {record.x, record.y, 0, 0, 0, 0};
  }
  constexpr std::uint16_t kWiden = 257;
  const auto widen = [](std::uint8_t colour) noexcept { return static_cast<std::uint16_t>(colour * kWiden); };
  return {record.x,        record.y,        widen(record.r),
          widen(record.g), widen(record.b), widen(std::max({record.r, record.g, record.b}))};
}

// Appends a frame's points, leaving out its absent ones. OutOfMemory, with
// `points` as it was, when they do not fit.
Status AppendFramePoints(std::span<const PointRecord> records, std::vector<OutputPoint> &points) noexcept;

}  // namespace qln::output
