// SPDX-License-Identifier: MIT
#include "LinesByColour.h"

#include <QPainter>

namespace qln::client {
namespace {

std::uint32_t Key(const render::Rgb &colour) {
  return std::uint32_t{colour.r} << 16 | std::uint32_t{colour.g} << 8 | colour.b;
}

}  // namespace

QColor ToQColor(const render::Rgb &colour) { return {colour.r, colour.g, colour.b}; }
QPointF ToQPoint(const render::ViewPoint &point) { return {point.x, point.y}; }

QPen LinePen(const QColor &colour) {
  QPen pen(colour, 0.0);
  pen.setCapStyle(Qt::RoundCap);
  pen.setJoinStyle(Qt::RoundJoin);
  return pen;
}

QList<QLineF> &LinesByColour::For(const render::Rgb &colour) {
  const auto [entry, added] = index_.try_emplace(Key(colour), groups_.size());
  if (added) {
    groups_.push_back({ToQColor(colour), {}});
  }
  return groups_[entry->second].lines;
}

void LinesByColour::Draw(QPainter &painter) const {
  for (const Group &group : groups_) {
    painter.setPen(LinePen(group.colour));
    painter.drawLines(group.lines);
  }
}

}  // namespace qln::client
