// SPDX-License-Identifier: MIT
#pragma once

#include <span>
#include <vector>

#include "common/Expected.h"
#include "common/PointRecord.h"
#include "output/OutputPoint.h"
#include "output/pipeline/ColourDelay.h"
#include "output/pipeline/OutputSettings.h"
#include "output/pipeline/PowerLimit.h"
#include "output/pipeline/ScanArea.h"
#include "output/pipeline/StaticBeamGuard.h"
#include "output/pipeline/TransitionBlanking.h"

namespace qln::output {

// The way from a movie's frames to the points a DAC shows, one frame after
// another as one continuous stream: the steps keep what they carry from one
// frame to the next (where the beam was, the colours still to show, how
// long it has been still).
class Pipeline {
 public:
  explicit Pipeline(const OutputSettings &settings) noexcept;

  // Appends the points that show one frame, given as the movie serves its
  // records. OutOfMemory when they do not fit.
  Status AppendFrame(std::span<const PointRecord> records, std::vector<OutputPoint> &points) noexcept;

 private:
  ScanArea area_;
  PowerLimit power_;
  TransitionBlanking blanking_;
  ColourDelay colourDelay_;
  StaticBeamGuard guard_;
  // The frame's own points before the dark moves join them, kept from one
  // frame to the next so that a show allocates only while its frames grow.
  std::vector<OutputPoint> frame_;
};

}  // namespace qln::output
