// SPDX-License-Identifier: MIT
// Quillscope's timeline: thumbnails of every frame of a 600-frame movie of
// 800 points a frame (the suite's ilda3d-4M), read from the library and
// drawn by the viewer's workers, asked for as the timeline asks for them
// (a few at a time for each worker, the next when one comes back). The
// target is all 600 within 2 s; the time is wall time, since the drawing
// happens on the workers and the asking thread mostly waits.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <cstdio>
#include <filesystem>

#include "bench/BoundMovie.h"
#include "viewer/ThumbnailRenderer.h"
#include "viewer/Timeline.h"

namespace {

using qln::client::Thumbnail;
using qln::client::ThumbnailJob;
using qln::client::ThumbnailRenderer;
using qln::client::Timeline;

constexpr int kDrawingsPerWorker = 2;
const QSize kThumbnail(Timeline::kThumbnailSide, Timeline::kThumbnailSide);

void BM_TimelineThumbnails(benchmark::State &state) {
  qln::bench::BoundMovie &movie = qln::bench::BenchmarkMovie();
  if (movie.slot < 0) {
    state.SkipWithError("the library or its movie did not load");
    return;
  }
  int workers = 0;
  for (auto _ : state) {
    ThumbnailRenderer renderer(movie.functions, kThumbnail);
    workers = renderer.Workers();
    int asked = 0;
    int drawn = 0;
    const auto ask = [&] { renderer.Draw({movie.slot, asked++, 0}); };
    QObject::connect(&renderer, &ThumbnailRenderer::drawn, [&](ThumbnailJob, const Thumbnail &thumbnail) {
      ++drawn;
      benchmark::DoNotOptimize(thumbnail.image.constBits());
      if (asked < movie.frames) {
        ask();
      }
    });
    while (asked < std::min(movie.frames, workers * kDrawingsPerWorker)) {
      ask();
    }
    while (drawn < movie.frames) {
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
  }
  state.counters["frames"] = movie.frames;
  state.counters["workers"] = workers;
  state.counters["thumbnails/s"] = benchmark::Counter(movie.frames, benchmark::Counter::kIsIterationInvariantRate);
}

// One thumbnail on one thread, for the cost of each.
void BM_OneThumbnail(benchmark::State &state) {
  qln::bench::BoundMovie &movie = qln::bench::BenchmarkMovie();
  if (movie.slot < 0) {
    state.SkipWithError("the library or its movie did not load");
    return;
  }
  const qln::client::FrameFetcher fetcher(movie.functions);
  std::int32_t frame = 0;
  for (auto _ : state) {
    const Thumbnail thumbnail = qln::client::DrawThumbnail(fetcher.Fetch(movie.slot, frame), kThumbnail);
    benchmark::DoNotOptimize(thumbnail.image.constBits());
    frame = (frame + 1) % movie.frames;
  }
}

BENCHMARK(BM_TimelineThumbnails)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OneThumbnail)->Unit(benchmark::kMillisecond);

}  // namespace
