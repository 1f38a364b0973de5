// SPDX-License-Identifier: MIT
#include "output/etherdream/PlayMarks.h"

#include <algorithm>
#include <cstdint>

namespace qln::output::etherdream {
namespace {

constexpr std::uint32_t kFastRate = 20000;
constexpr std::uint64_t kMostQueuedMsFast = 50;
constexpr std::uint64_t kMostQueuedMsSlow = 100;
constexpr std::uint64_t kTailMs = 20;
// A data command's count is 16 bits.
constexpr std::uint32_t kMostPointsPerCommand = 0xFFFF;
// Below this a DAC would be sent points one at a time, each send too late.
constexpr std::uint32_t kFewestQueued = 4;
constexpr std::uint32_t kFewestInTail = 2;

std::uint32_t PointsIn(std::uint32_t pointsPerSecond, std::uint64_t milliseconds) noexcept {
  return static_cast<std::uint32_t>(std::min<std::uint64_t>(pointsPerSecond * milliseconds / 1000, 0xFFFFFFFFu));
}

}  // namespace

PlayMarks PlayMarksFor(std::uint32_t pointsPerSecond, std::uint16_t bufferCapacity) noexcept {
  const std::uint32_t mostHeld = std::min<std::uint32_t>(bufferCapacity - bufferCapacity / 8u, kMostPointsPerCommand);
  const std::uint32_t forTheRate =
      PointsIn(pointsPerSecond, pointsPerSecond >= kFastRate ? kMostQueuedMsFast : kMostQueuedMsSlow);
  PlayMarks marks;
  marks.high = std::min(mostHeld, std::max(forTheRate, kFewestQueued));
  marks.low = marks.high - marks.high / 4;
  marks.tail = std::min(std::max(PointsIn(pointsPerSecond, kTailMs), kFewestInTail), std::max(marks.high / 2, 1u));
  return marks;
}

}  // namespace qln::output::etherdream
