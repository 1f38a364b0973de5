// SPDX-License-Identifier: MIT
#pragma once

#include <QSize>
#include <QString>
#include <functional>

#include "drawing/FramePainter.h"

namespace qln::client {

// Pictures of frames, drawn as the viewer draws them. Each file is written
// whole or not at all: an existing file is replaced only once the new one
// is complete.

bool SaveFramePng(const QString &path, const render::MovieFrame &frame, const DrawingOptions &options, QSize size);
bool SaveFrameSvg(const QString &path, const render::MovieFrame &frame, const DrawingOptions &options, QSize size);

// Every frame in a grid of square cells, each with its number.
bool SaveContactSheet(const QString &path, int frames, const std::function<render::MovieFrame(int)> &frameAt,
                      const DrawingOptions &options, int cellSide);

}  // namespace qln::client
