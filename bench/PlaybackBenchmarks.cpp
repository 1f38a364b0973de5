// SPDX-License-Identifier: MIT
// Quillscope's playback by points a second against a scanner's time: the
// suite's ilda3d-4M (600 frames of 800 points) played for ten seconds of a
// clock that ticks as the viewer's timer does, at 30 000 and 100 000 points
// a second. The counters are the figures: the movie's frames passed a second
// (which a scanner's frames a second should equal) and the frames shown a
// second (at most the ticks'); the time is what the simulation costs.
#include <benchmark/benchmark.h>

#include "bench/BoundMovie.h"
#include "tests/client/FakeClock.h"
#include "viewer/Playback.h"

namespace {

using qln::client::Playback;

constexpr std::chrono::seconds kPlayed{10};

void BM_PointsPacedPlayback(benchmark::State &state) {
  qln::bench::BoundMovie &movie = qln::bench::BenchmarkMovie();
  if (movie.slot < 0) {
    state.SkipWithError("the library or its movie did not load");
    return;
  }
  const int frames = movie.frames;
  std::int64_t shown = 0;
  std::int64_t passed = 0;
  double scanner = 0;
  for (auto _ : state) {
    qln::client::test::FakeClock clock;
    Playback playback(clock);
    playback.SetPointCounter([&movie](int frame) { return movie.functions.QLN_GetPointsOfFrame(movie.slot, frame); });
    playback.SetFrameCount(frames);
    playback.SetPace(Playback::Pace::PointsPerSecond);
    playback.SetPointsPerSecond(static_cast<int>(state.range(0)));
    int position = playback.Position();
    QObject::connect(&playback, &Playback::frameChanged, [&] {
      ++shown;
      passed += (playback.Position() - position + frames) % frames;
      position = playback.Position();
    });
    playback.Play();
    clock.Advance(kPlayed);
    scanner = playback.ScannerFramesPerSecond();
  }
  const double seconds = static_cast<double>(kPlayed.count()) * static_cast<double>(state.iterations());
  state.counters["scanner frames/s"] = scanner;
  state.counters["movie frames/s"] = static_cast<double>(passed) / seconds;
  state.counters["shown frames/s"] = static_cast<double>(shown) / seconds;
}

BENCHMARK(BM_PointsPacedPlayback)->Arg(30000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
