// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

#include "quillon.h"

namespace qln::render {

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

// How depth is shown: not at all (the X/Y projection), or turned about the
// vertical axis by `turn` radians and seen in perspective.
struct Projection {
  bool perspective = false;
  double turn = 0;
};

// Where movie coordinates land in a view: the ILDA square -32768..32767 on
// both axes as large as the view allows, centred, its aspect ratio kept and
// Y pointing up.
class FrameView {
 public:
  explicit FrameView(ViewRect target, Projection projection = {});

  ViewPoint Map(const MoviePoint &point, std::int32_t dimensions) const;
  // The ILDA square within the view.
  ViewRect Square() const { return square_; }

 private:
  ViewRect square_;
  Projection projection_;
  double cosTurn_;
  double sinTurn_;
};

}  // namespace qln::render
