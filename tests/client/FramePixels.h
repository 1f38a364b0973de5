// SPDX-License-Identifier: MIT
#pragma once

// Where frames land in a picture, worked out apart from the drawing, and
// what the picture holds there.
#include <QColor>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QSize>
#include <algorithm>

namespace qln::client::test {

// Where a movie coordinate should land, seen from the front and not zoomed:
// the square -32768..32767 as large as the picture allows less a margin of
// two pixels, centred, Y up.
inline QPointF Pixel(QSize size, double x, double y) {
  constexpr double kInset = 2;
  const double side = std::min(size.width(), size.height()) - 2 * kInset;
  const double left = (size.width() - side) / 2;
  const double top = (size.height() - side) / 2;
  return {left + (x + 32768) / 65535 * side, top + (32767 - y) / 65535 * side};
}

// The pixels within `reach` of `at`, inside the image.
inline QList<QColor> Around(const QImage &image, QPointF at, int reach = 2) {
  QList<QColor> colours;
  const QPoint centre = at.toPoint();
  for (int dy = -reach; dy <= reach; ++dy) {
    for (int dx = -reach; dx <= reach; ++dx) {
      const QPoint p = centre + QPoint(dx, dy);
      if (image.rect().contains(p)) {
        colours.append(image.pixelColor(p));
      }
    }
  }
  return colours;
}

inline bool IsBlack(const QColor &c) { return c.red() == 0 && c.green() == 0 && c.blue() == 0; }

inline int Brightest(const QList<QColor> &pixels) {
  int most = 0;
  for (const QColor &p : pixels) {
    most = std::max({most, p.red(), p.green(), p.blue()});
  }
  return most;
}

}  // namespace qln::client::test
