// SPDX-License-Identifier: MIT
#include "RasterImage.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace qln::tool {
namespace {

constexpr std::uint8_t kOpaque = 255;

std::int32_t Clamped(double value, std::int32_t size) {
  const double cell = std::floor(value);
  if (!(cell >= 0)) {
    return 0;
  }
  return cell >= size ? size - 1 : static_cast<std::int32_t>(cell);
}

}  // namespace

RasterImage::RasterImage(std::int32_t width, std::int32_t height)
    : width_(std::max(1, width)), height_(std::max(1, height)) {
  rgba_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4, 0);
  for (std::size_t alpha = 3; alpha < rgba_.size(); alpha += 4) {
    rgba_[alpha] = kOpaque;
  }
}

std::int32_t RasterImage::Column(double x) const { return Clamped(x, width_); }
std::int32_t RasterImage::Row(double y) const { return Clamped(y, height_); }

std::array<std::uint8_t, 4> RasterImage::Pixel(std::int32_t x, std::int32_t y) const {
  const std::size_t at =
      (static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)) * 4;
  return {rgba_[at], rgba_[at + 1], rgba_[at + 2], rgba_[at + 3]};
}

void RasterImage::Set(std::int32_t x, std::int32_t y, const render::Rgb &colour) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) {
    return;
  }
  const std::size_t at =
      (static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)) * 4;
  rgba_[at] = colour.r;
  rgba_[at + 1] = colour.g;
  rgba_[at + 2] = colour.b;
  rgba_[at + 3] = kOpaque;
}

void RasterImage::Line(const render::ViewPoint &from, const render::ViewPoint &to, const render::Rgb &colour) {
  std::int32_t x = Column(from.x);
  std::int32_t y = Row(from.y);
  const std::int32_t endX = Column(to.x);
  const std::int32_t endY = Row(to.y);
  const std::int32_t dx = std::abs(endX - x);
  const std::int32_t dy = -std::abs(endY - y);
  const std::int32_t stepX = x < endX ? 1 : -1;
  const std::int32_t stepY = y < endY ? 1 : -1;
  std::int32_t error = dx + dy;
  for (;;) {
    Set(x, y, colour);
    if (x == endX && y == endY) {
      return;
    }
    const std::int32_t twice = 2 * error;
    if (twice >= dy) {
      error += dy;
      x += stepX;
    }
    if (twice <= dx) {
      error += dx;
      y += stepY;
    }
  }
}

void RasterImage::Spot(const render::ViewPoint &at, const render::Rgb &colour) {
  const std::int32_t x = Column(at.x);
  const std::int32_t y = Row(at.y);
  for (std::int32_t row = y - 1; row <= y + 1; ++row) {
    for (std::int32_t column = x - 1; column <= x + 1; ++column) {
      Set(column, row, colour);
    }
  }
}

}  // namespace qln::tool
