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

}  // namespace

FrameView::FrameView(ViewRect target, Projection projection)
    : projection_(projection), cosTurn_(std::cos(projection.turn)), sinTurn_(std::sin(projection.turn)) {
  const double side = std::max(0.0, std::min(target.width, target.height));
  square_ = {target.left + (target.width - side) / 2, target.top + (target.height - side) / 2, side, side};
}

ViewPoint FrameView::Map(const MoviePoint &point, std::int32_t dimensions) const {
  double u = Unit(point.X);
  double v = Unit(point.Y);
  if (projection_.perspective) {
    // A flat frame turns as a card would, its Z marker taken as no depth.
    const double w = dimensions == 3 ? Unit(point.Z) : 0.0;
    const double turnedU = u * cosTurn_ + w * sinTurn_;
    const double turnedW = w * cosTurn_ - u * sinTurn_;
    const double factor = kPerspectiveScale * kEyeDistance / (kEyeDistance - turnedW);
    u = turnedU * factor;
    v *= factor;
  }
  const double half = square_.width / 2;
  return {square_.left + half + u * half, square_.top + half - v * half};
}

}  // namespace qln::render
