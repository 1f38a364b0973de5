// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <span>

#include "output/OutputPoint.h"
#include "output/pipeline/OutputSettings.h"

namespace qln::output {

// Scales and moves the positions onto the part of the scan range the show
// is to fill, holding those that would leave the range at its edge.
class ScanArea {
 public:
  explicit ScanArea(const ScanAreaSettings &settings) noexcept;

  void Apply(std::span<OutputPoint> points) const noexcept;

 private:
  // A scale in 16.16 fixed point and an offset in the same units, so that
  // each position costs one multiply and an add in 64 bits, where neither
  // can overflow, and the full scale gives back each position exactly.
  struct Axis {
    std::int64_t scale;
    std::int64_t offset;
    std::int16_t Map(std::int16_t position) const noexcept;
  };
  static Axis FixedPoint(const AxisArea &area) noexcept;

  Axis x_;
  Axis y_;
};

}  // namespace qln::output
