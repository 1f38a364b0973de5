// SPDX-License-Identifier: MIT
#pragma once

#include <QColor>
#include <QLineF>
#include <QList>
#include <QPen>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "FrameStrokes.h"

class QPainter;

namespace qln::client {

// Lines of one colour are drawn in one call: changing the pen costs as much
// as drawing a short line, and frames whose colour changes at every point
// still use few distinct colours.
class LinesByColour {
 public:
  QList<QLineF> &For(const render::Rgb &colour);
  // Each colour's lines with a one-pixel pen, whatever the painter's scale.
  void Draw(QPainter &painter) const;

 private:
  struct Group {
    QColor colour;
    QList<QLineF> lines;
  };
  std::unordered_map<std::uint32_t, std::size_t> index_;
  std::vector<Group> groups_;
};

QColor ToQColor(const render::Rgb &colour);
QPointF ToQPoint(const render::ViewPoint &point);
// Round ends and joins, one pixel wide at any scale: Qt draws those
// antialiased in a fast path of its own, wider lines go through its general
// stroker, which takes some ten times as long for a frame of many short
// lines.
QPen LinePen(const QColor &colour);

}  // namespace qln::client
