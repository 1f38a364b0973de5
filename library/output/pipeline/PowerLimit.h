// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <span>

#include "output/OutputPoint.h"

namespace qln::output {

// Dims every colour, and the intensity with them, to a share of the
// movie's own, so that a show never lights brighter than the venue allows.
class PowerLimit {
 public:
  // `percent` in 0..100; beyond, the nearer end, and not a number, none.
  explicit PowerLimit(double percent) noexcept;

  void Apply(std::span<OutputPoint> points) const noexcept;

 private:
  // The share in 16.16 fixed point: at most 1.0, so that a 16-bit colour
  // times it, with half a unit for rounding, stays within 32 bits.
  std::uint32_t share_;
};

}  // namespace qln::output
