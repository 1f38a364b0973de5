// SPDX-License-Identifier: MIT
// Serving a frame's points in one call, beside the calls it replaces (one
// QLN_GetPoint a point) and beside what no copy of the records can beat: a
// memcpy of the same bytes from an array of the whole movie's records.
#include <array>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "bench/Bench.h"
#include "quillon.h"

namespace qln::bench {
namespace {

constexpr int kMaxThreads = 4;

// Frames as long as show software writes them, and longer; about 0.5 to
// 0.8 MB a movie, so that the movie and the output stay in the caches and
// what is measured is the serving, not the memory.
std::vector<MovieShape> FrameShapes() {
  return {
      {"ilda3d-1000", MovieFormat::Ilda3D, 64, 1000, false},
      {"ilda5-1000", MovieFormat::Ilda2DTrueColour, 64, 1000, false},
      {"zpm-1000", MovieFormat::Zpm, 64, 1000, false},
      {"ilda3d-4000", MovieFormat::Ilda3D, 16, 4000, false},
  };
}

std::size_t PointsPerFrame(const Movie &movie) { return static_cast<std::size_t>(movie.shape.pointsPerFrame); }

std::int32_t NextFrame(const Movie &movie, std::int32_t frame) {
  return frame + 1 == movie.shape.frames ? 0 : frame + 1;
}

// A run that served fewer points than the frame holds measured something else.
void ExpectWhole(benchmark::State &state, const Movie &movie, std::int32_t served) {
  if (served != movie.shape.pointsPerFrame) {
    state.SkipWithError("a frame was not served whole");
  }
}

void GetFramePoints(benchmark::State &state, const Movie *movie) {
  const LoadedMovie loaded(state, *movie);
  std::vector<MoviePoint> points(PointsPerFrame(*movie));
  std::int32_t frame = 0;
  std::int32_t served = movie->shape.pointsPerFrame;
  for (auto _ : state) {
    served = QLN_GetFramePoints(loaded.Slot(), frame, 0, points.data(), movie->shape.pointsPerFrame);
    benchmark::DoNotOptimize(points.data());
    benchmark::ClobberMemory();
    frame = NextFrame(*movie, frame);
  }
  ExpectWhole(state, *movie, served);
}

void GetPointLoop(benchmark::State &state, const Movie *movie) {
  const LoadedMovie loaded(state, *movie);
  std::vector<MoviePoint> points(PointsPerFrame(*movie));
  std::int32_t frame = 0;
  for (auto _ : state) {
    for (std::int32_t p = 0; p < movie->shape.pointsPerFrame; ++p) {
      points[static_cast<std::size_t>(p)] = QLN_GetPoint(loaded.Slot(), frame, p);
    }
    benchmark::DoNotOptimize(points.data());
    benchmark::ClobberMemory();
    frame = NextFrame(*movie, frame);
  }
}

// The same output bytes, copied from the movie's records as the library
// serves them, taken before the timed loop.
void MemcpyBaseline(benchmark::State &state, const Movie *movie) {
  const std::size_t perFrame = PointsPerFrame(*movie);
  std::vector<MoviePoint> served(perFrame * static_cast<std::size_t>(movie->shape.frames));
  {
    const LoadedMovie loaded(state, *movie);
    for (std::int32_t f = 0; f < movie->shape.frames; ++f) {
      ExpectWhole(state, *movie,
                  QLN_GetFramePoints(loaded.Slot(), f, 0, served.data() + perFrame * static_cast<std::size_t>(f),
                                     movie->shape.pointsPerFrame));
    }
  }
  std::vector<MoviePoint> points(perFrame);
  std::size_t frame = 0;
  for (auto _ : state) {
    std::memcpy(points.data(), served.data() + perFrame * frame, perFrame * sizeof(MoviePoint));
    benchmark::DoNotOptimize(points.data());
    benchmark::ClobberMemory();
    frame = frame + 1 == static_cast<std::size_t>(movie->shape.frames) ? 0 : frame + 1;
  }
}

// Filled by thread 0 before the timed loop; the other threads read it after
// the loop's start barrier.
std::array<std::optional<LoadedMovie>, kMaxThreads> threadMovies;

// Each thread on a slot of its own, the same movie in each.
void GetFramePointsThreads(benchmark::State &state, const Movie *movie) {
  if (state.thread_index() == 0) {
    for (int t = 0; t < state.threads(); ++t) {
      threadMovies[static_cast<std::size_t>(t)].emplace(state, *movie);
    }
  }
  std::vector<MoviePoint> points(PointsPerFrame(*movie));
  std::int32_t frame = state.thread_index() * movie->shape.frames / state.threads();
  std::int32_t served = movie->shape.pointsPerFrame;
  std::int32_t slot = -1;
  for (auto _ : state) {
    if (slot < 0) {
      slot = threadMovies[static_cast<std::size_t>(state.thread_index())]->Slot();
    }
    served = QLN_GetFramePoints(slot, frame, 0, points.data(), movie->shape.pointsPerFrame);
    benchmark::DoNotOptimize(points.data());
    benchmark::ClobberMemory();
    frame = NextFrame(*movie, frame);
  }
  ExpectWhole(state, *movie, served);
  state.SetItemsProcessed(state.iterations() * movie->shape.pointsPerFrame);
  if (state.thread_index() == 0) {
    for (auto &loaded : threadMovies) {
      loaded.reset();
    }
  }
}

}  // namespace

void RegisterFramePointBenchmarks(Session &session) {
  std::uint32_t seed = session.seed;
  for (const MovieShape &shape : FrameShapes()) {
    session.frameMovies.push_back(WriteMovie(shape, seed++, session.folder));
  }
  // The suite's shows too: the same calls on whole movies of 3.9 to 4.9 MB,
  // whose frames are served out of memory rather than the caches.
  std::vector<const Movie *> measured;
  for (const Movie &movie : session.frameMovies) {
    measured.push_back(&movie);
  }
  for (const Movie &movie : session.movies) {
    if (!movie.shape.large) {
      measured.push_back(&movie);
    }
  }
  for (const Movie *shown : measured) {
    const Movie &movie = *shown;
    const std::string &name = movie.shape.name;
    const std::string frame = "FramePoints/GetFramePoints/" + name;
    const std::string single = "FramePoints/GetPointLoop/" + name;
    const std::string copy = "FramePoints/Memcpy/" + name;
    benchmark::RegisterBenchmark(frame.c_str(), GetFramePoints, &movie);
    benchmark::RegisterBenchmark(single.c_str(), GetPointLoop, &movie);
    benchmark::RegisterBenchmark(copy.c_str(), MemcpyBaseline, &movie);
    const Rate points{static_cast<double>(movie.shape.pointsPerFrame), 1e6, "M points/s"};
    session.summary.AddRatio("GetFramePoints " + name + " / a GetPoint a point", frame, single, 0.1, points);
    session.summary.AddRatio("GetFramePoints " + name + " / memcpy of its bytes", frame, copy, 2.0, points);
    if (movie.shape.format == MovieFormat::Ilda2DTrueColour || movie.shape.pointsPerFrame != 1000) {
      continue;
    }
    const std::string threads = "FramePoints/Threads/" + name;
    benchmark::RegisterBenchmark(threads.c_str(), GetFramePointsThreads, &movie)->Threads(1)->Threads(4)->UseRealTime();
    // Wall time over the frames of all threads: four threads on four slots
    // share nothing but the lock's readers, and serve 3.5 times one.
    session.summary.AddRatio("GetFramePoints 4 threads on 4 slots " + name + " / 1 thread",
                             threads + "/real_time/threads:4", threads + "/real_time/threads:1", 1.0 / 3.5, points);
  }
}

}  // namespace qln::bench
