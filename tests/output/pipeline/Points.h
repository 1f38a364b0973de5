// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <ostream>

#include "output/OutputPoint.h"

namespace qln::output {

// So that a failing comparison names the points it compared.
inline void PrintTo(const OutputPoint &point, std::ostream *out) {
  *out << "(" << point.x << ", " << point.y << " rgb " << point.r << " " << point.g << " " << point.b << " i "
       << point.intensity << ")";
}

namespace test {

inline OutputPoint Lit(std::int16_t x, std::int16_t y, std::uint16_t colour = 65535) {
  return {x, y, colour, colour, colour, colour};
}

inline OutputPoint Dark(std::int16_t x, std::int16_t y) { return {x, y, 0, 0, 0, 0}; }

}  // namespace test
}  // namespace qln::output
