// SPDX-License-Identifier: MIT
#include "PngDrawing.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "FrameStrokes.h"
#include "SheetLayout.h"

namespace qln::tool {
namespace {

// A cell too small to show a frame in; a sheet of very many frames is wider
// than the largest side allows.
constexpr double kSmallestCell = 4;

void DrawFrame(RasterImage &image, const render::MovieFrame &frame, const render::ViewRect &cell) {
  const render::FrameStrokes strokes = render::Strokes(frame, render::FrameView(cell));
  for (const render::LitPath &path : strokes.lit) {
    const auto vertices = std::span(strokes.vertices).subspan(path.first, path.count);
    for (std::size_t i = 1; i < vertices.size(); ++i) {
      image.Line(vertices[i - 1], vertices[i], path.colour);
    }
  }
  for (const render::Dot &spot : strokes.litSpots) {
    image.Spot(spot.at, spot.colour);
  }
}

std::int32_t Pixels(double length) { return static_cast<std::int32_t>(std::ceil(length)); }

}  // namespace

RasterImage FramePicture(const render::MovieFrame &frame, std::int32_t side) {
  RasterImage image(side, side);
  const double length = static_cast<double>(side);
  DrawFrame(image, frame, {0, 0, length, length});
  return image;
}

RasterImage SheetPicture(std::int32_t frames, const std::function<render::MovieFrame(std::int32_t)> &frameAt,
                         double cellSide, std::int32_t largestSide) {
  const render::SheetLayout full(frames, 1);
  const double across = std::max(full.Width(), full.Height());
  const double cell = std::max(kSmallestCell, std::min(cellSide, std::floor(largestSide / across)));
  const render::SheetLayout layout(frames, cell);
  RasterImage image(Pixels(layout.Width()), Pixels(layout.Height()));
  for (std::int32_t frame = 0; frame < frames; ++frame) {
    DrawFrame(image, frameAt(frame), layout.Cell(frame));
  }
  return image;
}

}  // namespace qln::tool
