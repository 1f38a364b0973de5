// SPDX-License-Identifier: MIT
#include "output/pipeline/TransitionBlanking.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace qln::output {

namespace {

std::int32_t MoveSize(const OutputPoint &from, const OutputPoint &to) noexcept {
  return std::max(std::abs(std::int32_t{to.x} - from.x), std::abs(std::int32_t{to.y} - from.y));
}

OutputPoint DarkAt(std::int64_t x, std::int64_t y) noexcept {
  return {static_cast<std::int16_t>(x), static_cast<std::int16_t>(y), 0, 0, 0, 0};
}

}  // namespace

TransitionBlanking::TransitionBlanking(const TransitionBlankingSettings &settings,
                                       std::uint32_t pointsPerSecond) noexcept
    : enabled_(settings.enabled),
      largestStep_(std::max<std::int32_t>(settings.largestStep, 1)),
      dwellBefore_(settings.dwellBefore.PointsAt(pointsPerSecond)),
      dwellAfter_(settings.dwellAfter.PointsAt(pointsPerSecond)) {}

void TransitionBlanking::AppendDarkMove(OutputPoint to, std::vector<OutputPoint> &out) const {
  const OutputPoint from = last_;
  out.insert(out.end(), dwellBefore_, DarkAt(from.x, from.y));
  // Equal steps, each no larger than the largest, the last of them landing
  // on the target; the positions are exact in 64 bits.
  const std::int64_t steps = (MoveSize(from, to) + largestStep_ - 1) / largestStep_;
  const std::int64_t dx = std::int64_t{to.x} - from.x;
  const std::int64_t dy = std::int64_t{to.y} - from.y;
  for (std::int64_t step = 1; step < steps; ++step) {
    out.push_back(DarkAt(from.x + dx * step / steps, from.y + dy * step / steps));
  }
  out.insert(out.end(), dwellAfter_, DarkAt(to.x, to.y));
}

Status TransitionBlanking::Append(std::span<const OutputPoint> frame, std::vector<OutputPoint> &out) noexcept {
  const std::size_t start = out.size();
  try {
    if (!enabled_) {
      out.insert(out.end(), frame.begin(), frame.end());
      return {};
    }
    bool first = true;
    for (const OutputPoint &point : frame) {
      // Between frames every jump is dark, as the movie never drew it; within
      // one, only the jumps the movie made dark.
      if ((first || point.IsDark()) && MoveSize(last_, point) > largestStep_) {
        AppendDarkMove(point, out);
      }
      out.push_back(point);
      last_ = point;
      first = false;
    }
  } catch (const std::bad_alloc &) {
    out.erase(out.begin() + static_cast<std::ptrdiff_t>(start), out.end());
    return Unexpected{Cause::OutOfMemory};
  }
  return {};
}

}  // namespace qln::output
