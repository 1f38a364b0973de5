// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "FrameView.h"
#include "MovieFrame.h"

namespace qln::render {

struct Rgb {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;
  friend bool operator==(const Rgb &, const Rgb &) = default;
};

// A run of lit moves in one colour, drawn as one line through
// `vertices[first .. first + count)`.
struct LitPath {
  Rgb colour;
  std::size_t first = 0;
  std::size_t count = 0;
};

struct BlankedMove {
  ViewPoint from;
  ViewPoint to;
};

struct Dot {
  ViewPoint at;
  Rgb colour;
  bool blanked = false;
};

// What the beam does in one pass of a frame, in view coordinates.
//
// The beam moves to each point with that point's colour and blanking, as
// laser software reads ILDA, and a frame is shown over and over, so the
// move to point 0 comes from the last point. A move from or to an absent
// point is not drawn: where the beam was is not known.
struct FrameStrokes {
  std::vector<ViewPoint> vertices;
  std::vector<LitPath> lit;
  // A lit move that goes nowhere: the beam dwells there and shows a spot.
  std::vector<Dot> litSpots;
  std::vector<BlankedMove> blanked;
  // Every present point, lit or blanked.
  std::vector<Dot> points;
};

FrameStrokes Strokes(const MovieFrame &frame, const FrameView &view);

}  // namespace qln::render
