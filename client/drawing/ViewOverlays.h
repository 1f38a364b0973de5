// SPDX-License-Identifier: MIT
#pragma once

#include <QRectF>

#include "FrameView.h"

class QPainter;

namespace qln::client {

// Aids drawn over a frame's picture in the viewer, never into saved
// pictures. `square` is the ILDA square as it lies in the view.

// Lines an eighth of the square apart, the middle ones brighter. They only
// ever lighten what lies below them, so the frame shows through.
void DrawGrid(QPainter &painter, const render::ViewRect &square);

// The part of the square a DAC's scan area of `share` (0..1 of its range,
// about the middle) leaves the movie.
void DrawScanArea(QPainter &painter, const render::ViewRect &square, double share);

// A ring around a point, seen on the brightest picture and on black.
void DrawMarker(QPainter &painter, render::ViewPoint at);

}  // namespace qln::client
