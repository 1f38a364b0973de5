// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

#include "ViewGeometry.h"
#include "Zoom.h"
#include "quillon.h"

namespace qln::render {

// How a frame is seen: turned about the vertical axis by `turn` and then
// about the horizontal axis by `tilt` (radians; a positive tilt brings the
// frame's top towards the eye, so that it is seen from above), and in
// perspective or not. A flat frame turns as a card would, its Z marker
// taken as no depth. All zero: the X/Y projection.
struct Projection {
  bool perspective = false;
  double turn = 0;
  double tilt = 0;
};

// Where movie coordinates land in a view: the ILDA square -32768..32767 on
// both axes as large as the view allows less a small margin, centred, its
// aspect ratio kept and Y pointing up; then zoomed.
class FrameView {
 public:
  // Pixels kept clear at each side of the square, so that a line along the
  // square's edge is drawn whole rather than half outside the view.
  static constexpr double kEdgeInset = 2.0;

  explicit FrameView(ViewRect target, Projection projection = {}, Zoom zoom = {});

  ViewPoint Map(const MoviePoint &point, std::int32_t dimensions) const;
  // The ILDA square within the view, zoomed.
  ViewRect Square() const { return square_; }

 private:
  ViewRect square_;
  Projection projection_;
  double cosTurn_;
  double sinTurn_;
  double cosTilt_;
  double sinTilt_;
};

}  // namespace qln::render
