// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <limits>
#include <optional>

#include "output/pipeline/OutputSettings.h"

namespace qln::output {

// The movie's frames a show plays, by their numbers from 0: all of them by
// default, `first` to `last` both included, or one as {n, n}. A range is cut
// to the frames the movie has.
struct FramesToPlay {
  std::int32_t first = 0;
  std::int32_t last = std::numeric_limits<std::int32_t>::max();
};

// Which frames a show plays, and how many times.
struct PlayOrder {
  FramesToPlay frames;
  // Times the frames are played through; 0 plays them until the show is
  // stopped. Default 1.
  std::uint32_t loops = 1;
};

// Which frame the stream shows next, at the pace of the settings' point
// and frame rates. With a frame rate the movie keeps its
// own time against the output's (the points sent at the point rate): a frame
// whose points take less than its time is shown again, and a frame whose
// time passed while an earlier one was shown is left out.
class FrameSchedule {
 public:
  FrameSchedule(std::int32_t frameCount, const PlayOrder &order, const OutputSettings &settings) noexcept;

  // The frame to show once `pointsSent` points have gone out since the
  // show began; none once the last loop has ended.
  std::optional<std::int32_t> Next(std::uint64_t pointsSent) noexcept;

 private:
  // How far into the loops the movie's time is at `pointsSent`, in frames.
  std::uint64_t FramesElapsed(std::uint64_t pointsSent) const noexcept;

  std::int32_t first_;
  std::uint64_t count_;
  std::uint32_t loops_;
  std::uint32_t pointsPerSecond_;
  std::uint32_t framesPerSecond_;
  // The place in the loops of the frame shown last, and the points sent
  // when it was chosen.
  std::optional<std::uint64_t> shown_;
  std::uint64_t pointsAtShown_ = 0;
};

}  // namespace qln::output
