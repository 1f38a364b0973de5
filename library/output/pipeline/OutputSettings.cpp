// SPDX-License-Identifier: MIT
#include "output/pipeline/OutputSettings.h"

#include <algorithm>

namespace qln::output {

std::uint32_t PointTime::PointsAt(std::uint32_t pointsPerSecond) const noexcept {
  if (points) {
    return *points;
  }
  const std::uint64_t rate = std::max<std::uint32_t>(pointsPerSecond, 1);
  return static_cast<std::uint32_t>((std::uint64_t{microseconds} * rate + 999'999) / 1'000'000);
}

}  // namespace qln::output
