// SPDX-License-Identifier: MIT
#include "output/pipeline/StaticBeamGuard.h"

#include <algorithm>

namespace qln::output {

StaticBeamGuard::StaticBeamGuard(const StaticBeamGuardSettings &settings, std::uint32_t pointsPerSecond) noexcept
    : enabled_(settings.enabled),
      squaredRadius_(std::int64_t{settings.radius} * settings.radius),
      longestStill_(std::max<std::uint64_t>(std::uint64_t{settings.longestStillMicroseconds} * pointsPerSecond / 1000000, 1)) {}

void StaticBeamGuard::Apply(std::span<OutputPoint> points) noexcept {
  if (!enabled_) {
    return;
  }
  for (OutputPoint &point : points) {
    const std::int64_t dx = std::int64_t{point.x} - stillX_;
    const std::int64_t dy = std::int64_t{point.y} - stillY_;
    if (dx * dx + dy * dy > squaredRadius_) {
      stillX_ = point.x;
      stillY_ = point.y;
      litWhileStill_ = 0;
    }
    if (point.IsDark()) {
      continue;
    }
    if (++litWhileStill_ > longestStill_) {
      point = {point.x, point.y, 0, 0, 0, 0};
    }
  }
}

}  // namespace qln::output
