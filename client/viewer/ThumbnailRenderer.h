// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QSize>
#include <QThreadPool>
#include <cstdint>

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
// on the thread the renderer lives in, once it is ready.
class ThumbnailRenderer final : public QObject {
  Q_OBJECT

 public:
  ThumbnailRenderer(const DLLFunctions &dll, QSize size, QObject *parent = nullptr);
  // Drops the jobs not begun and waits for those under way (a frame each).
  ~ThumbnailRenderer() override;

  void Draw(ThumbnailJob job);
  // How many drawings run at once.
  int Workers() const { return pool_.maxThreadCount(); }

 signals:
  void drawn(qln::client::ThumbnailJob job, qln::client::Thumbnail thumbnail);

 private:
  FrameFetcher fetcher_;
  QSize size_;
  // Last, so that its threads end before anything they use.
  QThreadPool pool_;
};

}  // namespace qln::client
