// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

#include "FrameView.h"

namespace qln::render {

// A contact sheet: every frame of a movie in a square cell of its own, row
// by row, as near a square sheet as the count allows.
class SheetLayout {
 public:
  SheetLayout(std::int32_t frames, double cellSide);

  double Width() const { return columns_ * cellSide_; }
  double Height() const { return rows_ * cellSide_; }
  // The part of frame `frame`'s cell the frame is drawn in, a black gap
  // away from its neighbours.
  ViewRect Cell(std::int32_t frame) const;
  // Where the cell's frame number is written: its top left corner.
  ViewPoint Label(std::int32_t frame) const;

 private:
  std::int32_t columns_;
  std::int32_t rows_;
  double cellSide_;
};

}  // namespace qln::render
