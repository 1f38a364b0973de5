// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

namespace qln::output {

// A point as it goes to a DAC: a position in the DAC's full signed 16-bit
// range (ILDA's own, X to the right, Y up) and colours of 16 bits, where a
// point with every colour 0 is dark. Every protocol takes its points from here.
struct OutputPoint {
  std::int16_t x = 0;
  std::int16_t y = 0;
  std::uint16_t r = 0;
  std::uint16_t g = 0;
  std::uint16_t b = 0;
  // The beam's brightness beside its colours, for DACs that take it.
  std::uint16_t intensity = 0;

  bool IsDark() const noexcept { return r == 0 && g == 0 && b == 0; }
  bool operator==(const OutputPoint &) const = default;
};

}  // namespace qln::output
