// SPDX-License-Identifier: MIT
#include "FramePainter.h"

#include <QLineF>
#include <QList>
#include <QPainter>
#include <QPen>
#include <span>
#include <unordered_map>
#include <vector>

#include "FrameStrokes.h"

namespace qln::client {
namespace {

// Cosmetic (one pixel at any scale): Qt draws those antialiased in a fast
// path of its own, wider lines go through its general stroker, which takes
// some ten times as long for a frame of many short lines.
constexpr double kLineWidth = 0.0;
constexpr double kDotSide = 3.0;
const QColor kBlankedGrey(128, 128, 128);

QColor ToQColor(const render::Rgb &colour) { return {colour.r, colour.g, colour.b}; }
QPointF ToQPoint(const render::ViewPoint &point) { return {point.x, point.y}; }

QPen LinePen(const QColor &colour) {
  QPen pen(colour, kLineWidth);
  pen.setCapStyle(Qt::RoundCap);
  pen.setJoinStyle(Qt::RoundJoin);
  return pen;
}

std::uint32_t Key(const render::Rgb &colour) {
  return std::uint32_t{colour.r} << 16 | std::uint32_t{colour.g} << 8 | colour.b;
}

// Lines of one colour are drawn in one call: changing the pen costs as much
// as drawing a short line, and frames whose colour changes at every point
// still use few distinct colours.
class LinesByColour {
 public:
  QList<QLineF> &For(const render::Rgb &colour) {
    const auto [entry, added] = index_.try_emplace(Key(colour), groups_.size());
    if (added) {
      groups_.push_back({ToQColor(colour), {}});
    }
    return groups_[entry->second].lines;
  }

  void Draw(QPainter &painter) const {
    for (const Group &group : groups_) {
      painter.setPen(LinePen(group.colour));
      painter.drawLines(group.lines);
    }
  }

 private:
  struct Group {
    QColor colour;
    QList<QLineF> lines;
  };
  std::unordered_map<std::uint32_t, std::size_t> index_;
  std::vector<Group> groups_;
};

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

void FramePainter::Paint(QPainter &painter, const QRectF &target, const render::MovieFrame &frame) const {
  painter.save();
  painter.fillRect(target, Qt::black);
  painter.setClipRect(target, Qt::IntersectClip);
  painter.setRenderHint(QPainter::Antialiasing, true);
  const render::FrameStrokes strokes =
      render::Strokes(frame, render::FrameView(ToViewRect(target), options_.projection));
  if (options_.showBlanked) {
    DrawBlanked(painter, strokes);
  }
  DrawLit(painter, strokes);
  if (options_.showPoints) {
    DrawPoints(painter, strokes, options_.showBlanked);
  }
  painter.restore();
}

}  // namespace qln::client
