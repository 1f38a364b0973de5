// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstdint>

namespace qln {

struct Rgb {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;
  friend bool operator==(const Rgb &, const Rgb &) = default;
};

// The colours that the colour indexes of a frame's points select.
using RgbTable = std::array<Rgb, 256>;

// What a file that heads each frame says of it besides its points. The
// texts live as long as the movie.
struct FrameHeading {
  const char *name = "";
  const char *company = "";
  std::int8_t scannerHead = 0;
};

}  // namespace qln
