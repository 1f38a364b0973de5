// SPDX-License-Identifier: MIT
#include "output/pipeline/OutputSettings.h"

#include <algorithm>
#include <limits>

namespace qln::output {

namespace {

constexpr std::uint64_t kMicrosecondsPerSecond = 1'000'000;

// Time by rate in microsecond-points: both below 2^32, so that the product,
// and the rounding added to it, stay within 64 bits.
std::uint64_t MicrosecondPoints(std::uint32_t microseconds, std::uint32_t pointsPerSecond) noexcept {
  return std::uint64_t{microseconds} * std::max<std::uint32_t>(pointsPerSecond, 1);
}

}  // namespace

std::uint32_t PointTime::PointsAt(std::uint32_t pointsPerSecond) const noexcept {
  if (points) {
    return *points;
  }
  const std::uint64_t whole =
      (MicrosecondPoints(microseconds, pointsPerSecond) + kMicrosecondsPerSecond - 1) / kMicrosecondsPerSecond;
  return static_cast<std::uint32_t>(std::min<std::uint64_t>(whole, std::numeric_limits<std::uint32_t>::max()));
}

std::uint64_t PointsWithin(std::uint32_t microseconds, std::uint32_t pointsPerSecond) noexcept {
  return MicrosecondPoints(microseconds, pointsPerSecond) / kMicrosecondsPerSecond;
}

}  // namespace qln::output
