// SPDX-License-Identifier: MIT
#include "ThumbnailRenderer.h"

#include <QPainter>
#include <QThread>
#include <algorithm>

#include "drawing/FramePainter.h"

namespace qln::client {
namespace {

// Enough to keep up with playing while leaving the other cores to the
// window, the loads and whatever else the machine does.
constexpr int kMostWorkers = 4;

}  // namespace

Thumbnail DrawThumbnail(const render::MovieFrame &frame, QSize size) {
  Thumbnail thumbnail{QImage(size, QImage::Format_RGB32), IsEmpty(frame)};
  QPainter painter(&thumbnail.image);
  FramePainter().Paint(painter, QRectF(thumbnail.image.rect()), frame);
  return thumbnail;
}

ThumbnailRenderer::ThumbnailRenderer(const DLLFunctions &dll, QSize size, QObject *parent)
    : QObject(parent), fetcher_(dll), size_(size) {
  pool_.setMaxThreadCount(std::clamp(QThread::idealThreadCount() / 2, 1, kMostWorkers));
  // Thumbnails may come late; the frame shown and the controls may not.
  pool_.setThreadPriority(QThread::LowPriority);
}

ThumbnailRenderer::~ThumbnailRenderer() {
  pool_.clear();
  pool_.waitForDone();
}

void ThumbnailRenderer::Draw(ThumbnailJob job) {
  pool_.start([this, job] {
    Thumbnail thumbnail = DrawThumbnail(fetcher_.Fetch(job.slot, job.frame), size_);
    // The destructor waits for this task, so the renderer is still there
    // to post to; a result posted while it ends is dropped with it.
    QMetaObject::invokeMethod(
        this, [this, job, thumbnail = std::move(thumbnail)] { emit drawn(job, thumbnail); }, Qt::QueuedConnection);
  });
}

}  // namespace qln::client
