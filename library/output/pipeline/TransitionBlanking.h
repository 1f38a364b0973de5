// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "common/Expected.h"
#include "output/OutputPoint.h"
#include "output/pipeline/OutputSettings.h"

namespace qln::output {

// Adds dark points where the beam jumps: from one frame's last point to the
// next frame's first, and within a frame to a dark point further away than
// the largest step. The beam waits dark at the start, moves in steps no
// larger than the largest, and waits dark at the target before it lights.
// A move's size is the larger of its two axes', as each mirror follows its
// own. The movie's points all stay, in their order; every added one is dark.
class TransitionBlanking {
 public:
  // The dwells are taken in points at `pointsPerSecond`.
  TransitionBlanking(const TransitionBlankingSettings &settings, std::uint32_t pointsPerSecond) noexcept;

  // Appends one frame's points with the dark moves into and within it; off,
  // the frame's points alone. OutOfMemory, with `out` as it was, when they do
  // not fit.
  Status Append(std::span<const OutputPoint> frame, std::vector<OutputPoint> &out) noexcept;

 private:
  void AppendDarkMove(OutputPoint to, std::vector<OutputPoint> &out) const;

  bool enabled_;
  // At least 1, so that every move takes steps.
  std::int32_t largestStep_;
  // The dwells in points.
  std::uint32_t dwellBefore_;
  std::uint32_t dwellAfter_;
  // Where the beam was last sent. Before the first frame it rests at the
  // centre, where a DAC parks it, so the first frame is reached dark too.
  OutputPoint last_;
};

}  // namespace qln::output
