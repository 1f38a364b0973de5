// SPDX-License-Identifier: MIT
#include "FrameExport.h"

#include <QImage>
#include <QPainter>
#include <QSaveFile>
#include <QSvgGenerator>

#include "SheetLayout.h"

namespace qln::client {
namespace {

const QColor kLabelColour(160, 160, 160);

QRectF ToQRect(const render::ViewRect &rect) { return {rect.left, rect.top, rect.width, rect.height}; }

bool SaveImage(const QString &path, const QImage &image) {
  QSaveFile file(path);
  return file.open(QIODevice::WriteOnly) && image.save(&file, "PNG") && file.commit();
}

}  // namespace

bool SaveFramePng(const QString &path, const render::MovieFrame &frame, const DrawingOptions &options, QSize size) {
  QImage image(size, QImage::Format_RGB32);
  {
    QPainter painter(&image);
    FramePainter(options).Paint(painter, QRectF(image.rect()), frame);
  }
  return SaveImage(path, image);
}

bool SaveFrameSvg(const QString &path, const render::MovieFrame &frame, const DrawingOptions &options, QSize size) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) {
    return false;
  }
  QSvgGenerator svg;
  svg.setOutputDevice(&file);
  svg.setSize(size);
  svg.setViewBox(QRect(QPoint(0, 0), size));
  svg.setTitle(QStringLiteral("Laser frame"));
  {
    QPainter painter;
    if (!painter.begin(&svg)) {
      return false;
    }
    // Lines stay lines: the beam look is a picture of pixels.
    DrawingOptions lines = options;
    lines.beam = false;
    FramePainter(lines).Paint(painter, QRectF(QPointF(0, 0), QSizeF(size)), frame);
  }
  return file.commit();
}

bool SaveContactSheet(const QString &path, int frames, const std::function<render::MovieFrame(int)> &frameAt,
                      const DrawingOptions &options, int cellSide) {
  const render::SheetLayout layout(frames, cellSide);
  QImage image(static_cast<int>(layout.Width()), static_cast<int>(layout.Height()), QImage::Format_RGB32);
  image.fill(Qt::black);
  {
    QPainter painter(&image);
    const FramePainter framePainter(options);
    for (int frame = 0; frame < frames; ++frame) {
      framePainter.Paint(painter, ToQRect(layout.Cell(frame)), frameAt(frame));
      const render::ViewPoint label = layout.Label(frame);
      painter.setPen(kLabelColour);
      painter.drawText(QRectF(label.x, label.y, cellSide, cellSide), Qt::AlignLeft | Qt::AlignTop,
                       QString::number(frame));
    }
  }
  return SaveImage(path, image);
}

}  // namespace qln::client
