// SPDX-License-Identifier: MIT
#pragma once

#include <QRect>

class QWidget;

namespace qln::client {

// Rectangles of windows' frames (title bar and borders included) on a
// screen's available area.

// The frame moved, and shrunk where it is larger, as little as it takes to
// lie inside `available`.
QRect KeptInside(const QRect &frame, const QRect &available);

struct WindowPlaces {
  QRect form;
  QRect viewer;
};

// The first places of Form1 (its frame as its design puts it) and the
// viewer (the frame size it asks for): side by side when the viewer keeps
// `narrowestViewer` pixels beside Form1, Form1 moved left only as far as
// that takes; otherwise cascaded, the viewer below Form1's title bar
// (`titleBar` pixels high) and to its right, so that neither hides the
// other's title bar. Both inside `available`.
WindowPlaces PlaceWindows(const QRect &form, const QSize &viewer, int narrowestViewer, int titleBar,
                          const QRect &available);

// Gives a shown top-level window that frame, as far as its minimum size allows.
void SetFrame(QWidget &window, const QRect &frame);

}  // namespace qln::client
