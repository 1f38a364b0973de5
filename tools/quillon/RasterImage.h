// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "FrameStrokes.h"

namespace qln::tool {

// Pixels to draw a frame's strokes on, four bytes each (red, green, blue,
// alpha), row after row from the top; black and opaque to begin with.
// A view point lands on the pixel whose square holds it; lines are
// one pixel wide, drawn exactly from end to end (Bresenham).
class RasterImage {
 public:
  RasterImage(std::int32_t width, std::int32_t height);

  std::int32_t Width() const { return width_; }
  std::int32_t Height() const { return height_; }
  const std::vector<std::uint8_t> &Rgba() const { return rgba_; }
  std::array<std::uint8_t, 4> Pixel(std::int32_t x, std::int32_t y) const;

  void Line(const render::ViewPoint &from, const render::ViewPoint &to, const render::Rgb &colour);
  // A beam that dwells: a spot three pixels across.
  void Spot(const render::ViewPoint &at, const render::Rgb &colour);

 private:
  void Set(std::int32_t x, std::int32_t y, const render::Rgb &colour);
  std::int32_t Column(double x) const;
  std::int32_t Row(double y) const;

  std::int32_t width_;
  std::int32_t height_;
  std::vector<std::uint8_t> rgba_;
};

}  // namespace qln::tool
