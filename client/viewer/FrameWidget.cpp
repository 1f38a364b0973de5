// SPDX-License-Identifier: MIT
#include "FrameWidget.h"

#include <QMouseEvent>
#include <QPainter>

namespace qln::client {
namespace {

constexpr double kHoverReach = 6.0;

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
  update();
  // The frame moved under a resting mouse.
  Hover(PointAt(mouse_));
}

void FrameWidget::SetOptions(const DrawingOptions &options) {
  painter_ = FramePainter(options);
  update();
  Hover(PointAt(mouse_));
}

int FrameWidget::PointAt(QPointF at) const {
  const render::FrameView view(ToViewRect(QRectF(rect())), painter_.Options().projection);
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
  painter_.Paint(painter, QRectF(rect()), frame_);
}

void FrameWidget::mouseMoveEvent(QMouseEvent *event) {
  mouse_ = event->position();
  Hover(PointAt(mouse_));
}

void FrameWidget::leaveEvent(QEvent *) {
  mouse_ = {-1, -1};
  Hover(-1);
}

void FrameWidget::Hover(int point) {
  if (point != hovered_) {
    hovered_ = point;
    emit pointHovered(point);
  }
}

}  // namespace qln::client
