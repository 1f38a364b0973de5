// SPDX-License-Identifier: MIT
#include "FrameWidget.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <numbers>

#include "drawing/ViewOverlays.h"

namespace qln::client {
namespace {

constexpr double kHoverReach = 6.0;
// One notch of a mouse wheel; touchpads send fractions of it.
constexpr double kWheelNotch = 120.0;
// Tilted beyond straight above or below, the frame would be upside down.
constexpr double kMostTilt = std::numbers::pi / 2;

render::ViewPoint ToViewPoint(QPointF point) { return {point.x(), point.y()}; }

}  // namespace

FrameWidget::FrameWidget(QWidget *parent) : QWidget(parent) {
  setObjectName(QStringLiteral("frameView"));
  setMouseTracking(true);
  setMinimumSize(160, 160);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  setFocusPolicy(Qt::StrongFocus);
  // Every pixel is painted black anyway.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void FrameWidget::SetFrame(render::MovieFrame frame) {
  frame_ = std::move(frame);
  Changed();
}

void FrameWidget::SetOptions(const DrawingOptions &options) {
  painter_ = FramePainter(options);
  Changed();
}

void FrameWidget::Fit() {
  zoom_ = {};
  Changed();
}

void FrameWidget::LookFrom(Viewpoint viewpoint) {
  DrawingOptions options = Options();
  options.projection.turn = viewpoint == Viewpoint::Side ? -std::numbers::pi / 2 : 0.0;
  options.projection.tilt = viewpoint == Viewpoint::Top ? std::numbers::pi / 2 : 0.0;
  SetOptions(options);
}

void FrameWidget::SetGridShown(bool shown) {
  gridShown_ = shown;
  update();
}

void FrameWidget::SetScanArea(double share) {
  scanArea_ = std::clamp(share, 0.0, 1.0);
  update();
}

void FrameWidget::MarkPoint(int point) {
  marked_ = point;
  update();
}

render::FrameView FrameWidget::View() const {
  return render::FrameView(ToViewRect(QRectF(rect())), Options().projection, zoom_);
}

int FrameWidget::PointAt(QPointF at) const {
  const render::FrameView view = View();
  int nearest = -1;
  double nearestDistance = kHoverReach * kHoverReach;
  for (std::size_t i = 0; i < frame_.points.size(); ++i) {
    const MoviePoint &point = frame_.points[i];
    if (!render::IsPresent(point)) {
      continue;
    }
    const render::ViewPoint mapped = view.Map(point, frame_.dimensions);
    const double dx = mapped.x - at.x();
    const double dy = mapped.y - at.y();
    if (dx * dx + dy * dy <= nearestDistance) {
      nearestDistance = dx * dx + dy * dy;
      nearest = static_cast<int>(i);
    }
  }
  return nearest;
}

void FrameWidget::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter_.Paint(painter, QRectF(rect()), frame_, zoom_);
  const render::FrameView view = View();
  if (gridShown_) {
    DrawGrid(painter, view.Square());
  }
  if (scanArea_ < 1.0) {
    DrawScanArea(painter, view.Square(), scanArea_);
  }
  if (marked_ >= 0 && static_cast<std::size_t>(marked_) < frame_.points.size()) {
    const MoviePoint &point = frame_.points[static_cast<std::size_t>(marked_)];
    if (render::IsPresent(point)) {
      DrawMarker(painter, view.Map(point, frame_.dimensions));
    }
  }
}

void FrameWidget::mousePressEvent(QMouseEvent *event) {
  const bool turns =
      event->button() == Qt::LeftButton && !(event->modifiers() & Qt::ShiftModifier) && frame_.dimensions == 3;
  drag_ = turns ? Drag::Turn : Drag::Pan;
  mouse_ = event->position();
  setCursor(turns ? Qt::SizeAllCursor : Qt::ClosedHandCursor);
  event->accept();
}

void FrameWidget::mouseMoveEvent(QMouseEvent *event) {
  const QPointF moved = event->position() - mouse_;
  mouse_ = event->position();
  if (drag_ == Drag::Pan) {
    zoom_.shift = {zoom_.shift.x + moved.x(), zoom_.shift.y + moved.y()};
    update();
  } else if (drag_ == Drag::Turn) {
    // The frame follows the mouse: dragging right brings its near side
    // right, dragging down brings its top nearer.
    DrawingOptions options = Options();
    options.projection.turn = std::remainder(options.projection.turn + moved.x() * kTurnPerPixel, 2 * std::numbers::pi);
    options.projection.tilt = std::clamp(options.projection.tilt + moved.y() * kTurnPerPixel, -kMostTilt, kMostTilt);
    painter_ = FramePainter(options);
    update();
  }
  Hover(PointAt(mouse_));
}

void FrameWidget::mouseReleaseEvent(QMouseEvent *event) {
  drag_ = Drag::None;
  unsetCursor();
  event->accept();
}

void FrameWidget::wheelEvent(QWheelEvent *event) {
  const double notches = event->angleDelta().y() / kWheelNotch;
  if (notches == 0) {
    event->ignore();
    return;
  }
  zoom_ = render::ZoomAbout(zoom_, ToViewRect(QRectF(rect())), ToViewPoint(event->position()),
                            std::pow(kWheelZoom, notches));
  mouse_ = event->position();
  event->accept();
  Changed();
}

void FrameWidget::leaveEvent(QEvent *) {
  mouse_ = {-1, -1};
  Hover(-1);
}

void FrameWidget::Changed() {
  update();
  // The picture moved under a resting mouse.
  Hover(PointAt(mouse_));
}

void FrameWidget::Hover(int point) {
  if (point != hovered_) {
    hovered_ = point;
    emit pointHovered(point);
  }
}

}  // namespace qln::client
