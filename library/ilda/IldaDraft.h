// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "common/FrameLook.h"

namespace qln {

// A movie as the ILDA writer takes it, whatever it was read from: each
// frame with its heading and every stored point position, and for the
// frames of an indexed source the colour table its points index.
struct DraftPoint {
  std::int16_t x = 0;
  std::int16_t y = 0;
  std::int16_t z = 0;
  bool blanked = false;
  // A position the source stores but does not serve: written so that it
  // reads back unlit, absent in 3D, a blanked point at the origin in 2D.
  bool absent = true;
  std::uint8_t colourIndex = 0;  // into the frame's palette, when it has one
  Rgb colour;                    // as the source serves it
};

struct DraftFrame {
  char name[9] = {};
  char company[9] = {};
  std::int8_t scannerHead = 0;
  std::uint8_t dimensions = 3;
  // Into IldaDraft::palettes, for a frame whose points are colour indexes.
  std::optional<std::size_t> palette;
  std::vector<DraftPoint> points;
};

struct IldaDraft {
  // Consecutive frames that index the same colours share one entry.
  std::vector<RgbTable> palettes;
  std::vector<DraftFrame> frames;
  std::int32_t scannerHeads = 1;
};

}  // namespace qln
