// SPDX-License-Identifier: MIT
#include "WindowPlacement.h"

#include <QWidget>
#include <algorithm>

namespace qln::client {
namespace {

constexpr int kGap = 8;
// Below a title bar of the usual height, and as far to the right.
constexpr int kLeastCascadeStep = 32;

}  // namespace

QRect KeptInside(const QRect &frame, const QRect &available) {
  const QSize size = frame.size().boundedTo(available.size());
  const int x = std::clamp(frame.left(), available.left(), available.right() + 1 - size.width());
  const int y = std::clamp(frame.top(), available.top(), available.bottom() + 1 - size.height());
  return {QPoint(x, y), size};
}

WindowPlaces PlaceWindows(const QRect &form, const QSize &viewer, int narrowestViewer, int titleBar,
                          const QRect &available) {
  const QRect formInside = KeptInside(form, available);
  const int beside = available.width() - formInside.width() - kGap;
  if (beside >= narrowestViewer) {
    const QSize viewerSize(std::min(viewer.width(), beside), std::min(viewer.height(), available.height()));
    const int width = formInside.width() + kGap + viewerSize.width();
    const int height = std::max(formInside.height(), viewerSize.height());
    const QRect both = KeptInside(QRect(formInside.topLeft(), QSize(width, height)), available);
    return {.form = QRect(both.topLeft(), formInside.size()),
            .viewer = QRect(QPoint(both.left() + formInside.width() + kGap, both.top()), viewerSize)};
  }
  // Only the step down keeps Form1's title bar in sight; the step right
  // gives way to a wide viewer.
  const int step = std::max(kLeastCascadeStep, titleBar + kGap);
  const QRect formAtCorner(available.topLeft(), formInside.size());
  const int top = std::min(formAtCorner.top() + step, available.bottom());
  const QSize viewerSize = viewer.boundedTo(QSize(available.width(), available.bottom() + 1 - top));
  const int left = std::clamp(formAtCorner.left() + step, available.left(),
                              std::max(available.left(), available.right() + 1 - viewerSize.width()));
  return {.form = formAtCorner, .viewer = QRect(QPoint(left, top), viewerSize)};
}

void SetFrame(QWidget &window, const QRect &frame) {
  const QSize margins = window.frameGeometry().size() - window.size();
  window.resize(frame.size() - margins);
  window.move(frame.topLeft());
}

}  // namespace qln::client
