// SPDX-License-Identifier: MIT
#include "output/pipeline/ScanArea.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace qln::output {

namespace {

constexpr int kFractionBits = 16;
constexpr std::int64_t kOne = std::int64_t{1} << kFractionBits;

}  // namespace

ScanArea::ScanArea(const ScanAreaSettings &settings) noexcept
    : x_(FixedPoint(settings.x)), y_(FixedPoint(settings.y)) {}

ScanArea::Axis ScanArea::FixedPoint(const AxisArea &area) noexcept {
  // A scale that is not a number is taken as the default rather than
  // collapsing the show onto one spot.
  const double scale = std::isnan(area.scale) ? 1.0 : std::clamp(area.scale, -1.0, 1.0);
  return {std::llround(scale * static_cast<double>(kOne)), std::int64_t{area.offset} * kOne};
}

std::int16_t ScanArea::Axis::Map(std::int16_t position) const noexcept {
  // Half a unit before the arithmetic shift rounds to the nearest position.
  const std::int64_t mapped = (position * scale + offset + kOne / 2) >> kFractionBits;
  return static_cast<std::int16_t>(std::clamp<std::int64_t>(mapped, std::numeric_limits<std::int16_t>::min(),
                                                            std::numeric_limits<std::int16_t>::max()));
}

void ScanArea::Apply(std::span<OutputPoint> points) const noexcept {
  for (OutputPoint &point : points) {
    point.x = x_.Map(point.x);
    point.y = y_.Map(point.y);
  }
}

}  // namespace qln::output
