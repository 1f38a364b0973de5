// SPDX-License-Identifier: MIT
#include "FramePainter.h"

#include <QPainter>
#include <QPen>
#include <span>

#include "BeamLook.h"
#include "FrameStrokes.h"
#include "LinesByColour.h"

namespace qln::client {
namespace {

constexpr double kDotSide = 3.0;
const QColor kBlankedGrey(128, 128, 128);

void DrawLit(QPainter &painter, const render::FrameStrokes &strokes) {
  LinesByColour lines;
  for (const render::LitPath &path : strokes.lit) {
    QList<QLineF> &group = lines.For(path.colour);
    const auto vertices = std::span(strokes.vertices).subspan(path.first, path.count);
    for (std::size_t i = 1; i < vertices.size(); ++i) {
      group.append(QLineF(ToQPoint(vertices[i - 1]), ToQPoint(vertices[i])));
    }
  }
  lines.Draw(painter);
  for (const render::Dot &spot : strokes.litSpots) {
    painter.setPen(LinePen(ToQColor(spot.colour)));
    painter.drawPoint(ToQPoint(spot.at));
  }
}

void DrawBlanked(QPainter &painter, const render::FrameStrokes &strokes) {
  // Cosmetic: one pixel whatever the painter's scale, dotted.
  QPen pen(kBlankedGrey, 0, Qt::DotLine);
  painter.setPen(pen);
  for (const render::BlankedMove &move : strokes.blanked) {
    painter.drawLine(ToQPoint(move.from), ToQPoint(move.to));
  }
}

void DrawPoints(QPainter &painter, const render::FrameStrokes &strokes, bool showBlanked) {
  // Squares, not circles, and not antialiased: at this size they look
  // alike, and Qt fills plain squares many times as fast.
  painter.setRenderHint(QPainter::Antialiasing, false);
  for (const render::Dot &dot : strokes.points) {
    if (dot.blanked && !showBlanked) {
      continue;
    }
    painter.fillRect(QRectF(dot.at.x - kDotSide / 2, dot.at.y - kDotSide / 2, kDotSide, kDotSide),
                     dot.blanked ? kBlankedGrey : ToQColor(dot.colour));
  }
}

}  // namespace

render::ViewRect ToViewRect(const QRectF &rect) { return {rect.left(), rect.top(), rect.width(), rect.height()}; }

void FramePainter::Paint(QPainter &painter, const QRectF &target, const render::MovieFrame &frame,
                         const render::Zoom &zoom) const {
  painter.save();
  painter.fillRect(target, Qt::black);
  painter.setClipRect(target, Qt::IntersectClip);
  painter.setRenderHint(QPainter::Antialiasing, true);
  const render::FrameStrokes strokes =
      render::Strokes(frame, render::FrameView(ToViewRect(target), options_.projection, zoom));
  if (options_.beam) {
    // The beam's light replaces the ground, so the blanked moves go on top.
    DrawBeam(painter, target, strokes);
    if (options_.showBlanked) {
      DrawBlanked(painter, strokes);
    }
  } else {
    if (options_.showBlanked) {
      DrawBlanked(painter, strokes);
    }
    DrawLit(painter, strokes);
  }
  if (options_.showPoints) {
    DrawPoints(painter, strokes, options_.showBlanked);
  }
  painter.restore();
}

}  // namespace qln::client
