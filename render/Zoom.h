// SPDX-License-Identifier: MIT
#pragma once

#include "ViewGeometry.h"

namespace qln::render {

// A closer look at a fitted view: the picture scaled by `scale` about the
// view's centre, then shifted by `shift` pixels. The default is the fitted
// picture itself.
struct Zoom {
  double scale = 1;
  ViewPoint shift;
  friend bool operator==(const Zoom &, const Zoom &) = default;
};

// The zoom that scales `zoom`'s picture of `target` by `factor` while the
// point of the picture at `at` stays where it is, the scale kept within
// kMinZoom..kMaxZoom.
Zoom ZoomAbout(const Zoom &zoom, const ViewRect &target, ViewPoint at, double factor);

// Beyond these a frame is a dot or a single move fills the view.
constexpr double kMinZoom = 0.25;
constexpr double kMaxZoom = 256;

// Where a point of the fitted picture lands in the zoomed one.
ViewPoint Zoomed(const Zoom &zoom, const ViewRect &target, ViewPoint fitted);

}  // namespace qln::render
