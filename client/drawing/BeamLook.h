// SPDX-License-Identifier: MIT
#pragma once

#include <QRectF>

#include "FrameStrokes.h"

class QPainter;

namespace qln::client {

// Paints the lit moves and dwell spots of `strokes` over `target` as a
// laser shows them, replacing what was there: light adds up where lines
// cross, a move is the brighter the shorter it is (the beam spends the same
// time on every point, so it dwells where points crowd), and a soft glow
// lies around every lit line. Blanked moves give no light.
void DrawBeam(QPainter &painter, const QRectF &target, const render::FrameStrokes &strokes);

}  // namespace qln::client
