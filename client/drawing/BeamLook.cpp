// SPDX-License-Identifier: MIT
#include "BeamLook.h"

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <span>

#include "BeamLight.h"

namespace qln::client {
namespace {

// A move as long as the frame's average shows at this share of its colour,
// so that light where the beam dwells still has room to add up.
constexpr double kUsualLevel = 0.55;
// Long, fast moves stay visible; short ones burn white but no brighter
// than this, or a frame of a few crowded points would be a white blot.
constexpr double kLeastLevel = 0.3;
constexpr double kMostLevel = 4.0;
// A frame of dwell spots alone has no moves to measure them by.
constexpr double kSpotEnergyAlone = 4.0;

double Length(const render::ViewPoint &from, const render::ViewPoint &to) {
  // Not std::hypot: it guards against overflows no view comes near, at
  // several times the cost.
  const double dx = to.x - from.x;
  const double dy = to.y - from.y;
  return std::sqrt(dx * dx + dy * dy);
}

double MeanLitLength(const render::FrameStrokes &strokes) {
  double total = 0;
  std::size_t moves = 0;
  for (const render::LitPath &path : strokes.lit) {
    const auto vertices = std::span(strokes.vertices).subspan(path.first, path.count);
    for (std::size_t i = 1; i < vertices.size(); ++i) {
      total += Length(vertices[i - 1], vertices[i]);
      ++moves;
    }
  }
  return moves == 0 ? 0 : total / static_cast<double>(moves);
}

}  // namespace

void DrawBeam(QPainter &painter, const QRectF &target, const render::FrameStrokes &strokes) {
  const double ratio = painter.device() != nullptr ? painter.device()->devicePixelRatioF() : 1.0;
  const auto onImage = [&](const render::ViewPoint &at) {
    return render::ViewPoint{(at.x - target.left()) * ratio, (at.y - target.top()) * ratio};
  };
  // One per thread, kept from frame to frame.
  thread_local BeamLight light;
  light.Reset(static_cast<int>(std::ceil(target.width() * ratio)),
              static_cast<int>(std::ceil(target.height() * ratio)));
  // The beam spends the same time on every point: each move spreads the
  // same light over its length.
  const double mean = MeanLitLength(strokes) * ratio;
  const double energy = kUsualLevel * mean;
  for (const render::LitPath &path : strokes.lit) {
    const auto vertices = std::span(strokes.vertices).subspan(path.first, path.count);
    for (std::size_t i = 1; i < vertices.size(); ++i) {
      const render::ViewPoint from = onImage(vertices[i - 1]);
      const render::ViewPoint to = onImage(vertices[i]);
      light.AddLine(from, to, path.colour, std::clamp(energy / Length(from, to), kLeastLevel, kMostLevel));
    }
  }
  for (const render::Dot &spot : strokes.litSpots) {
    light.AddSpot(onImage(spot.at), spot.colour, mean > 0 ? energy : kSpotEnergyAlone);
  }
  QImage picture = light.Picture();
  picture.setDevicePixelRatio(ratio);
  painter.drawImage(target.topLeft(), picture);
}

}  // namespace qln::client
