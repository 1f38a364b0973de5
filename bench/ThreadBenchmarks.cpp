// SPDX-License-Identifier: MIT
// Several threads served at once, each from a slot of its own or all from
// one slot. The baseline shares one lock among the threads, as the library
// once did for all its slots.
#include <array>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>

#include "bench/Bench.h"
#include "quillon.h"

namespace qln::bench {
namespace {

constexpr int kMaxThreads = 4;

// Filled by thread 0 before the timed loop; the other threads read it after
// the loop's start barrier.
std::array<std::optional<LoadedMovie>, kMaxThreads> threadMovies;
std::mutex sharedLock;

// Each thread walks the movie in its slot from a frame of its own, so that
// threads on one slot do not read the same points in step.
void ServePoints(benchmark::State &state, const Movie &movie, std::size_t movieOfThread) {
  const std::int32_t frames = movie.shape.frames;
  std::int32_t frame = state.thread_index() * frames / state.threads();
  std::int32_t point = 0;
  std::int32_t slot = -1;
  for (auto _ : state) {
    if (slot < 0) {
      slot = threadMovies[movieOfThread]->Slot();
    }
    benchmark::DoNotOptimize(QLN_GetPoint(slot, frame, point));
    if (++point == movie.shape.pointsPerFrame) {
      point = 0;
      frame = frame + 1 == frames ? 0 : frame + 1;
    }
  }
  state.SetItemsProcessed(state.iterations());
  if (state.thread_index() == 0) {
    for (auto &loaded : threadMovies) {
      loaded.reset();
    }
  }
}

// Every thread on a slot of its own.
void GetPointThreads(benchmark::State &state, const Movie *movie) {
  if (state.thread_index() == 0) {
    for (int t = 0; t < state.threads(); ++t) {
      threadMovies[static_cast<std::size_t>(t)].emplace(state, *movie);
    }
  }
  ServePoints(state, *movie, static_cast<std::size_t>(state.thread_index()));
}

// Every thread on the one slot.
void GetPointOneSlotThreads(benchmark::State &state, const Movie *movie) {
  if (state.thread_index() == 0) {
    threadMovies[0].emplace(state, *movie);
  }
  ServePoints(state, *movie, 0);
}

void LockBaselineThreads(benchmark::State &state, const Movie *movie) {
  const std::size_t records = static_cast<std::size_t>(movie->Points());
  const std::size_t recordBytes = movie->ModelPointBytes();
  const std::vector<std::uint8_t> bytes(records * recordBytes, 1);
  std::size_t index = 0;
  for (auto _ : state) {
    std::uint64_t value = 0;
    sharedLock.lock();
    std::memcpy(&value, bytes.data() + index * recordBytes, sizeof value);
    sharedLock.unlock();
    benchmark::DoNotOptimize(value);
    index = index + 1 == records ? 0 : index + 1;
  }
  state.SetItemsProcessed(state.iterations());
}

}  // namespace

void RegisterThreadBenchmarks(Session &session) {
  for (const Movie &movie : session.movies) {
    if (movie.shape.large || movie.shape.format == MovieFormat::Ilda2D || movie.IsTrueColour() ||
        movie.shape.format == MovieFormat::IldaWithPalettes) {
      continue;
    }
    const std::string &name = movie.shape.name;
    const std::string get = "Threads/GetPoint/" + name;
    const std::string oneSlot = "Threads/GetPointOneSlot/" + name;
    const std::string lock = "Threads/LockBaseline/" + name;
    benchmark::RegisterBenchmark(get.c_str(), GetPointThreads, &movie)
        ->Threads(1)
        ->Threads(2)
        ->Threads(4)
        ->UseRealTime();
    benchmark::RegisterBenchmark(oneSlot.c_str(), GetPointOneSlotThreads, &movie)
        ->Threads(2)
        ->Threads(4)
        ->UseRealTime();
    benchmark::RegisterBenchmark(lock.c_str(), LockBaselineThreads, &movie)
        ->Threads(1)
        ->Threads(2)
        ->Threads(4)
        ->UseRealTime();
    for (int threads : {1, 2, 4}) {
      const std::string suffix = "/real_time/threads:" + std::to_string(threads);
      // Time per iteration is wall time over the calls of all threads: the
      // inverse of the throughput.
      session.summary.AddRatio("GetPoint " + std::to_string(threads) + " thread(s) " + name + " / shared lock + read",
                               get + suffix, lock + suffix, 0, {1, 1e6, "M calls/s"});
      if (threads > 1) {
        session.summary.AddRatio(
            "GetPoint " + std::to_string(threads) + " thread(s) on one slot " + name + " / shared lock + read",
            oneSlot + suffix, lock + suffix, 0, {1, 1e6, "M calls/s"});
      }
    }
    // Readers that share no lock serve four times the points with four
    // threads, less what the machine's cores share; at least three times,
    // and twice on one slot, whose movie the four threads share.
    const std::string one = get + "/real_time/threads:1";
    session.summary.AddRatio("GetPoint 4 threads on 4 slots " + name + " / 1 thread", get + "/real_time/threads:4", one,
                             1.0 / 3.0);
    session.summary.AddRatio("GetPoint 4 threads on one slot " + name + " / 1 thread", oneSlot + "/real_time/threads:4",
                             one, 0.5);
  }
}

}  // namespace qln::bench
