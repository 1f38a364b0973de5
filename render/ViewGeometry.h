// SPDX-License-Identifier: MIT
#pragma once

namespace qln::render {

// Positions and areas in a view, in its pixels: X to the right, Y down.
struct ViewPoint {
  double x = 0;
  double y = 0;
  friend bool operator==(const ViewPoint &, const ViewPoint &) = default;
};

struct ViewRect {
  double left = 0;
  double top = 0;
  double width = 0;
  double height = 0;
};

}  // namespace qln::render
