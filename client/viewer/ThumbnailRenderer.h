// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QSize>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "FrameFetcher.h"
#include "ThumbnailCache.h"

namespace qln::client {

// One thumbnail to draw. The generation is the asker's count of the
// slot's movie changes, so that a drawing of a movie since replaced can be
// told from one of the movie there now.
struct ThumbnailJob {
  std::int32_t slot = -1;
  std::int32_t frame = 0;
  std::uint64_t generation = 0;
};

// The frame drawn as the viewer draws it, fitted into an image of `size`.
Thumbnail DrawThumbnail(const render::MovieFrame &frame, QSize size);

// Reads and draws thumbnails on worker threads of its own, so that the GUI
// thread neither draws them nor waits for one: each comes back by `drawn`,
// on the thread the renderer lives in, once it is ready. Jobs and results
// pass through queues of the standard library's locks, held only to put in
// or take out, which the sanitizers see as well as the compiler does.
class ThumbnailRenderer final : public QObject {
  Q_OBJECT

 public:
  ThumbnailRenderer(const DLLFunctions &dll, QSize size, QObject *parent = nullptr);
  // Drops the jobs not begun and waits for those under way (a frame each).
  ~ThumbnailRenderer() override;

  void Draw(ThumbnailJob job);
  // How many drawings run at once.
  int Workers() const { return static_cast<int>(workers_.size()); }

 signals:
  void drawn(qln::client::ThumbnailJob job, qln::client::Thumbnail thumbnail);

 private:
  void Work();
  void Deliver();

  FrameFetcher fetcher_;
  QSize size_;
  std::mutex mutex_;
  std::condition_variable wanted_;
  std::deque<ThumbnailJob> jobs_;
  std::vector<std::pair<ThumbnailJob, Thumbnail>> done_;
  bool ending_ = false;
  std::vector<std::thread> workers_;
};

}  // namespace qln::client
