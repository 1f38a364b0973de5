// SPDX-License-Identifier: MIT
#pragma once

#include <QWidget>

#include "drawing/FramePainter.h"

namespace qln::client {

// The current frame, drawn as large as the widget allows, to be looked at
// closely: the wheel zooms about the mouse, dragging pans, and dragging a
// 3D frame with the left button turns it (with Shift, or with the right or
// middle button, it pans). Tells which point lies under the mouse.
class FrameWidget final : public QWidget {
  Q_OBJECT

 public:
  // How far one notch of the wheel zooms, and a drag turns.
  static constexpr double kWheelZoom = 1.25;
  static constexpr double kTurnPerPixel = 0.01;  // radians

  // The three views of the View menu.
  enum class Viewpoint { Front, Top, Side };

  explicit FrameWidget(QWidget *parent = nullptr);

  void SetFrame(render::MovieFrame frame);
  void SetOptions(const DrawingOptions &options);
  const render::MovieFrame &Frame() const { return frame_; }
  const DrawingOptions &Options() const { return painter_.Options(); }
  const render::Zoom &Zoom() const { return zoom_; }

  // The whole ILDA square again, as large as the widget allows.
  void Fit();
  // Turns the frame to be seen from the front (as drawn in 2D), from above
  // or from its right; the zoom stays.
  void LookFrom(Viewpoint viewpoint);
  void SetGridShown(bool shown);
  bool GridShown() const { return gridShown_; }
  // The output's scan area as a share (0..1) of the DAC's range, drawn over
  // the picture when it is less than the whole.
  void SetScanArea(double share);
  double ScanArea() const { return scanArea_; }
  // A ring on point `point` of the frame; -1 for none.
  void MarkPoint(int point);
  int MarkedPoint() const { return marked_; }

  // The point drawn nearest `at`, if one lies within a few pixels; -1 otherwise.
  int PointAt(QPointF at) const;

 signals:
  // -1 when the mouse is over no point or has left.
  void pointHovered(int point);

 protected:
  void paintEvent(QPaintEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void wheelEvent(QWheelEvent *event) override;
  void leaveEvent(QEvent *event) override;

 private:
  enum class Drag { None, Pan, Turn };

  render::FrameView View() const;
  void Changed();
  void Hover(int point);

  render::MovieFrame frame_;
  FramePainter painter_;
  render::Zoom zoom_;
  bool gridShown_ = false;
  double scanArea_ = 1.0;
  int marked_ = -1;
  int hovered_ = -1;
  QPointF mouse_{-1, -1};
  Drag drag_ = Drag::None;
};

}  // namespace qln::client
