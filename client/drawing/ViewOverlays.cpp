// SPDX-License-Identifier: MIT
#include "ViewOverlays.h"

#include <QPainter>
#include <QPen>

namespace qln::client {
namespace {

constexpr int kGridDivisions = 8;
const QColor kGridLine(48, 48, 48);
const QColor kGridMiddle(80, 80, 80);
const QColor kScanAreaColour(255, 170, 0);
constexpr double kMarkerRadius = 7.0;
constexpr double kMarkerWidth = 2.0;
const QColor kMarkerColour(255, 255, 255);
const QColor kMarkerEdge(0, 0, 0);

QRectF ToQRect(const render::ViewRect &rect) { return {rect.left, rect.top, rect.width, rect.height}; }

}  // namespace

void DrawGrid(QPainter &painter, const render::ViewRect &square) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setCompositionMode(QPainter::CompositionMode_Lighten);
  for (int i = 0; i <= kGridDivisions; ++i) {
    painter.setPen(QPen(i == kGridDivisions / 2 ? kGridMiddle : kGridLine, 0));
    const double x = square.left + square.width * i / kGridDivisions;
    const double y = square.top + square.height * i / kGridDivisions;
    painter.drawLine(QPointF(x, square.top), QPointF(x, square.top + square.height));
    painter.drawLine(QPointF(square.left, y), QPointF(square.left + square.width, y));
  }
  painter.restore();
}

void DrawScanArea(QPainter &painter, const render::ViewRect &square, double share) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setPen(QPen(kScanAreaColour, 0, Qt::DashLine));
  painter.setBrush(Qt::NoBrush);
  const QRectF whole = ToQRect(square);
  QRectF area(0, 0, whole.width() * share, whole.height() * share);
  area.moveCenter(whole.center());
  painter.drawRect(area);
  painter.restore();
}

void DrawMarker(QPainter &painter, render::ViewPoint at) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setBrush(Qt::NoBrush);
  const QPointF centre(at.x, at.y);
  painter.setPen(QPen(kMarkerEdge, kMarkerWidth + 2));
  painter.drawEllipse(centre, kMarkerRadius, kMarkerRadius);
  painter.setPen(QPen(kMarkerColour, kMarkerWidth));
  painter.drawEllipse(centre, kMarkerRadius, kMarkerRadius);
  painter.restore();
}

}  // namespace qln::client
