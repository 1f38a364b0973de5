// SPDX-License-Identifier: MIT
#pragma once

#include <QRectF>

#include "FrameView.h"
#include "MovieFrame.h"

class QPainter;

namespace qln::client {

struct DrawingOptions {
  // Blanked moves as thin grey dotted lines; hidden otherwise.
  bool showBlanked = false;
  // Every point as a dot: lit ones in their colour, blanked ones grey when
  // blanked moves are shown.
  bool showPoints = false;
  render::Projection projection;
  // Lit moves as a laser shows them (DrawBeam); plain lines otherwise.
  bool beam = false;
};

// Paints one frame, fitted into a rectangle, onto any QPainter: a widget,
// an image, an SVG generator. The rules of what is drawn are
// render::Strokes'; this class only gives them pens.
class FramePainter {
 public:
  explicit FramePainter(DrawingOptions options = {}) : options_(options) {}

  // Fills `target` black and draws the frame in it, zoomed by `zoom`.
  void Paint(QPainter &painter, const QRectF &target, const render::MovieFrame &frame,
             const render::Zoom &zoom = {}) const;

  const DrawingOptions &Options() const { return options_; }

 private:
  DrawingOptions options_;
};

render::ViewRect ToViewRect(const QRectF &rect);

}  // namespace qln::client
