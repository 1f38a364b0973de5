// SPDX-License-Identifier: MIT
#include "SheetLayout.h"

#include <cmath>

namespace qln::render {
namespace {

// Black between neighbouring cells, wider than a line's antialiasing, so
// that frames filling their squares still read as separate pictures.
constexpr double kGap = 8.0;
constexpr double kLabelInset = 4.0;

std::int32_t ColumnsFor(std::int32_t frames) {
  return frames <= 0 ? 1 : static_cast<std::int32_t>(std::ceil(std::sqrt(static_cast<double>(frames))));
}

}  // namespace

SheetLayout::SheetLayout(std::int32_t frames, double cellSide)
    : columns_(ColumnsFor(frames)), rows_(frames <= 0 ? 1 : (frames + columns_ - 1) / columns_), cellSide_(cellSide) {}

ViewRect SheetLayout::Cell(std::int32_t frame) const {
  const double left = (frame % columns_) * cellSide_;
  const double top = (frame / columns_) * cellSide_;
  return {left + kGap / 2, top + kGap / 2, cellSide_ - kGap, cellSide_ - kGap};
}

ViewPoint SheetLayout::Label(std::int32_t frame) const {
  const ViewRect cell = Cell(frame);
  return {cell.left + kLabelInset, cell.top + kLabelInset};
}

}  // namespace qln::render
