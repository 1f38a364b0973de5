// SPDX-License-Identifier: MIT
#include "output/pipeline/FrameSchedule.h"

#include <algorithm>

namespace qln::output {

FrameSchedule::FrameSchedule(std::int32_t frameCount, const PlayOrder &order, const OutputSettings &settings) noexcept
    : first_(std::max(order.frames.first, 0)),
      count_(0),
      loops_(order.loops),
      pointsPerSecond_(std::max<std::uint32_t>(settings.pointsPerSecond, 1)),
      framesPerSecond_(settings.framesPerSecond) {
  const std::int64_t last = std::min<std::int64_t>(order.frames.last, std::int64_t{frameCount} - 1);
  if (last >= first_) {
    count_ = static_cast<std::uint64_t>(last - first_ + 1);
  }
}

std::uint64_t FrameSchedule::FramesElapsed(std::uint64_t pointsSent) const noexcept {
  constexpr std::uint64_t kNever = std::numeric_limits<std::uint64_t>::max();
  // Whole seconds and the rest apart, so that the product cannot overflow
  // before the show has run for longer than anyone watches.
  const std::uint64_t seconds = pointsSent / pointsPerSecond_;
  const std::uint64_t rest = pointsSent % pointsPerSecond_;
  if (seconds > kNever / framesPerSecond_ - 1) {
    return kNever;
  }
  return seconds * framesPerSecond_ + rest * framesPerSecond_ / pointsPerSecond_;
}

std::optional<std::int32_t> FrameSchedule::Next(std::uint64_t pointsSent) noexcept {
  std::uint64_t place = 0;
  if (shown_) {
    // A frame that sent no points moves the show on all the same, so that
    // a movie of empty frames cannot hold the stream in place for ever.
    const bool stalled = pointsSent <= pointsAtShown_;
    place = framesPerSecond_ == 0 || stalled ? *shown_ + 1 : std::max(FramesElapsed(pointsSent), *shown_);
  } else if (framesPerSecond_ != 0) {
    place = FramesElapsed(pointsSent);
  }
  if (count_ == 0 || (loops_ != 0 && place / count_ >= loops_)) {
    return std::nullopt;
  }
  shown_ = place;
  pointsAtShown_ = pointsSent;
  return static_cast<std::int32_t>(first_ + static_cast<std::int64_t>(place % count_));
}

}  // namespace qln::output
