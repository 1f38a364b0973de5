// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <span>

#include "output/OutputPoint.h"
#include "output/pipeline/OutputSettings.h"

namespace qln::output {

// Blanks a lit beam that has stayed near one place for longer than it may,
// and keeps it dark until the beam moves away; a moving beam passes as it
// is. The beam counts as still while it stays within the radius of where
// it stopped; the time it is still is counted in its lit points, as dark
// ones put no power on the spot. It is the last step before the DAC, so
// that nothing after it can light what it blanked.
class StaticBeamGuard {
 public:
  StaticBeamGuard(const StaticBeamGuardSettings &settings, std::uint32_t pointsPerSecond) noexcept;

  void Apply(std::span<OutputPoint> points) noexcept;

 private:
  bool enabled_;
  std::int64_t squaredRadius_;
  // The lit points a still beam may show, at least one.
  std::uint64_t longestStill_;
  // Where the beam stopped, and the lit points shown since it did.
  std::int16_t stillX_ = 0;
  std::int16_t stillY_ = 0;
  std::uint64_t litWhileStill_ = 0;
};

}  // namespace qln::output
