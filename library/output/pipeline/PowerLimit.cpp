// SPDX-License-Identifier: MIT
#include "output/pipeline/PowerLimit.h"

#include <algorithm>
#include <cmath>

namespace qln::output {

namespace {

constexpr int kFractionBits = 16;
constexpr std::uint32_t kOne = std::uint32_t{1} << kFractionBits;

}  // namespace

PowerLimit::PowerLimit(double percent) noexcept
    : share_(std::isnan(percent)
                 ? 0
                 : static_cast<std::uint32_t>(std::lround(std::clamp(percent, 0.0, 100.0) / 100.0 * kOne))) {}

void PowerLimit::Apply(std::span<OutputPoint> points) const noexcept {
  if (share_ == kOne) {
    return;
  }
  const auto dim = [this](std::uint16_t colour) noexcept {
    return static_cast<std::uint16_t>((std::uint32_t{colour} * share_ + kOne / 2) >> kFractionBits);
  };
  for (OutputPoint &point : points) {
    point.r = dim(point.r);
    point.g = dim(point.g);
    point.b = dim(point.b);
    point.intensity = dim(point.intensity);
  }
}

}  // namespace qln::output
