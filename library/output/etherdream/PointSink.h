// SPDX-License-Identifier: MIT
#pragma once

#include "output/Clock.h"
#include "output/etherdream/DacPoint.h"

namespace qln::output::etherdream {

// Where a DacModel puts the points it shows, each at the time it is shown:
// the emulator records them, the tests compare them.
class PointSink {
 public:
  virtual ~PointSink() = default;
  virtual void Show(const DacPoint &point, Clock::TimePoint at) noexcept = 0;
  // The DAC stopped playing (a stop, an emergency stop, a buffer run dry,
  // its host gone): its outputs went to 0 V at once, the beam dark at the
  // centre, whatever the last point was. A sink that keeps only the
  // points need not hear of it.
  virtual void Blank(Clock::TimePoint at) noexcept { static_cast<void>(at); }
};

}  // namespace qln::output::etherdream
