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
};

}  // namespace qln::output::etherdream
