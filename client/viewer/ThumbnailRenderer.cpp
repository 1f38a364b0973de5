// SPDX-License-Identifier: MIT
#include "ThumbnailRenderer.h"

#include <QPainter>
#include <algorithm>

#include "drawing/FramePainter.h"

namespace qln::client {
namespace {

// Enough to keep up with playing while leaving the other cores to the
// window, the loads and whatever else the machine does.
constexpr unsigned kMostWorkers = 4;

}  // namespace

Thumbnail DrawThumbnail(const render::MovieFrame &frame, QSize size) {
  Thumbnail thumbnail{QImage(size, QImage::Format_RGB32), IsEmpty(frame)};
  QPainter painter(&thumbnail.image);
  FramePainter().Paint(painter, QRectF(thumbnail.image.rect()), frame);
  return thumbnail;
}

ThumbnailRenderer::ThumbnailRenderer(const DLLFunctions &dll, QSize size, QObject *parent)
    : QObject(parent), fetcher_(dll), size_(size) {
  const unsigned count = std::clamp(std::thread::hardware_concurrency() / 2, 1U, kMostWorkers);
  for (unsigned i = 0; i < count; ++i) {
    workers_.emplace_back([this] { Work(); });
  }
}

ThumbnailRenderer::~ThumbnailRenderer() {
  {
    const std::lock_guard lock(mutex_);
    ending_ = true;
    jobs_.clear();
  }
  wanted_.notify_all();
  for (std::thread &worker : workers_) {
    worker.join();
  }
}

void ThumbnailRenderer::Draw(ThumbnailJob job) {
  {
    const std::lock_guard lock(mutex_);
    jobs_.push_back(job);
  }
  wanted_.notify_one();
}

void ThumbnailRenderer::Work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wanted_.wait(lock, [this] { return ending_ || !jobs_.empty(); });
    if (ending_) {
      return;
    }
    const ThumbnailJob job = jobs_.front();
    jobs_.pop_front();
    lock.unlock();
    Thumbnail thumbnail = DrawThumbnail(fetcher_.Fetch(job.slot, job.frame), size_);
    lock.lock();
    done_.emplace_back(job, std::move(thumbnail));
    // One call hands over all that is done by then. The destructor joins
    // this thread first, so the renderer is still there to post to; a call
    // posted while it ends is dropped with it.
    if (done_.size() == 1) {
      QMetaObject::invokeMethod(this, &ThumbnailRenderer::Deliver, Qt::QueuedConnection);
    }
  }
}

void ThumbnailRenderer::Deliver() {
  std::vector<std::pair<ThumbnailJob, Thumbnail>> done;
  {
    const std::lock_guard lock(mutex_);
    done.swap(done_);
  }
  for (auto &[job, thumbnail] : done) {
    emit drawn(job, std::move(thumbnail));
  }
}

}  // namespace qln::client
