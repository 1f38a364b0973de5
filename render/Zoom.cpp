// SPDX-License-Identifier: MIT
#include "Zoom.h"

#include <algorithm>

namespace qln::render {
namespace {

ViewPoint Centre(const ViewRect &target) { return {target.left + target.width / 2, target.top + target.height / 2}; }

}  // namespace

ViewPoint Zoomed(const Zoom &zoom, const ViewRect &target, ViewPoint fitted) {
  const ViewPoint centre = Centre(target);
  return {centre.x + zoom.scale * (fitted.x - centre.x) + zoom.shift.x,
          centre.y + zoom.scale * (fitted.y - centre.y) + zoom.shift.y};
}

Zoom ZoomAbout(const Zoom &zoom, const ViewRect &target, ViewPoint at, double factor) {
  const double scale = std::clamp(zoom.scale * factor, kMinZoom, kMaxZoom);
  const double kept = scale / zoom.scale;
  const ViewPoint centre = Centre(target);
  // `at` is centre + scale * (fitted - centre) + shift before and after.
  const double fromCentreX = at.x - centre.x;
  const double fromCentreY = at.y - centre.y;
  return {scale,
          {fromCentreX - kept * (fromCentreX - zoom.shift.x), fromCentreY - kept * (fromCentreY - zoom.shift.y)}};
}

}  // namespace qln::render
