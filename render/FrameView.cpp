// SPDX-License-Identifier: MIT
#include "FrameView.h"

#include <algorithm>
#include <cmath>

namespace qln::render {
namespace {

// -32768 maps to -1 and 32767 to +1.
constexpr double kCentre = -0.5;
constexpr double kHalfRange = 32767.5;

// The eye's distance from the centre, in half squares, and a scale that
// keeps a frame turned edge-on about as large as it was face-on.
constexpr double kEyeDistance = 4.0;
constexpr double kPerspectiveScale = 0.75;

double Unit(std::int16_t coordinate) { return (coordinate - kCentre) / kHalfRange; }

ViewRect FittedSquare(const ViewRect &target) {
  const double side = std::max(0.0, std::min(target.width, target.height) - 2 * FrameView::kEdgeInset);
  return {target.left + (target.width - side) / 2, target.top + (target.height - side) / 2, side, side};
}

ViewRect ZoomedSquare(const ViewRect &target, const Zoom &zoom) {
  const ViewRect fitted = FittedSquare(target);
  const ViewPoint corner = Zoomed(zoom, target, {fitted.left, fitted.top});
  return {corner.x, corner.y, fitted.width * zoom.scale, fitted.height * zoom.scale};
}

}  // namespace

FrameView::FrameView(ViewRect target, Projection projection, Zoom zoom)
    : square_(ZoomedSquare(target, zoom)),
      projection_(projection),
      cosTurn_(std::cos(projection.turn)),
      sinTurn_(std::sin(projection.turn)),
      cosTilt_(std::cos(projection.tilt)),
      sinTilt_(std::sin(projection.tilt)) {}

ViewPoint FrameView::Map(const MoviePoint &point, std::int32_t dimensions) const {
  const double u = Unit(point.X);
  const double v = Unit(point.Y);
  const double w = dimensions == 3 ? Unit(point.Z) : 0.0;
  // Depth grows towards the eye.
  const double turnedU = u * cosTurn_ + w * sinTurn_;
  const double turnedW = w * cosTurn_ - u * sinTurn_;
  double seenU = turnedU;
  double seenV = v * cosTilt_ - turnedW * sinTilt_;
  if (projection_.perspective) {
    const double depth = turnedW * cosTilt_ + v * sinTilt_;
    const double factor = kPerspectiveScale * kEyeDistance / (kEyeDistance - depth);
    seenU *= factor;
    seenV *= factor;
  }
  const double half = square_.width / 2;
  return {square_.left + half + seenU * half, square_.top + half - seenV * half};
}

}  // namespace qln::render
