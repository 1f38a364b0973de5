// SPDX-License-Identifier: MIT
#pragma once

#include <QWidget>

#include "drawing/FramePainter.h"

namespace qln::client {

// The current frame, drawn as large as the widget allows. Tells which point
// lies under the mouse.
class FrameWidget final : public QWidget {
  Q_OBJECT

 public:
  explicit FrameWidget(QWidget *parent = nullptr);

  void SetFrame(render::MovieFrame frame);
  void SetOptions(const DrawingOptions &options);
  const render::MovieFrame &Frame() const { return frame_; }
  const DrawingOptions &Options() const { return painter_.Options(); }

  // The point drawn nearest `at`, if one lies within a few pixels; -1 otherwise.
  int PointAt(QPointF at) const;

 signals:
  // -1 when the mouse is over no point or has left.
  void pointHovered(int point);

 protected:
  void paintEvent(QPaintEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void leaveEvent(QEvent *event) override;

 private:
  void Hover(int point);

  render::MovieFrame frame_;
  FramePainter painter_;
  int hovered_ = -1;
  QPointF mouse_{-1, -1};
};

}  // namespace qln::client
