// SPDX-License-Identifier: MIT
// Serving single points, beside what one call cannot do without: take and
// release an uncontended lock and read one array element.
#include <cstring>
#include <mutex>
#include <random>
#include <utility>

#include "bench/Bench.h"
#include "quillon.h"

namespace qln::bench {
namespace {

struct Position {
  std::int32_t frame;
  std::int32_t point;
};

// A long enough cycle of random positions that the movie is visited all
// over, short enough that the list itself stays in cache.
constexpr std::size_t kRandomPositions = 1 << 16;

std::vector<Position> RandomPositions(const Movie &movie) {
  std::mt19937 engine(0x5eed);
  std::vector<Position> positions(kRandomPositions);
  for (Position &p : positions) {
    p.frame = static_cast<std::int32_t>(engine() % static_cast<std::uint32_t>(movie.shape.frames));
    p.point = static_cast<std::int32_t>(engine() % static_cast<std::uint32_t>(movie.shape.pointsPerFrame));
  }
  return positions;
}

// Walks every point of the movie in order, frame by frame, and starts over.
class Sequence {
 public:
  explicit Sequence(const Movie &movie) : frames_(movie.shape.frames), points_(movie.shape.pointsPerFrame) {}

  Position Next() {
    const Position here = now_;
    if (++now_.point == points_) {
      now_.point = 0;
      if (++now_.frame == frames_) {
        now_.frame = 0;
      }
    }
    return here;
  }

 private:
  std::int32_t frames_;
  std::int32_t points_;
  Position now_{0, 0};
};

// The movie's points as a plain array of records of the model's size.
class PlainPoints {
 public:
  explicit PlainPoints(const Movie &movie)
      : recordBytes_(movie.ModelPointBytes()),
        pointsPerFrame_(static_cast<std::size_t>(movie.shape.pointsPerFrame)),
        bytes_(static_cast<std::size_t>(movie.Points()) * recordBytes_, 1) {}

  std::uint64_t Read(Position p) const {
    std::uint64_t value = 0;
    const std::size_t index = static_cast<std::size_t>(p.frame) * pointsPerFrame_ + static_cast<std::size_t>(p.point);
    std::memcpy(&value, bytes_.data() + index * recordBytes_, sizeof value);
    return value;
  }

 private:
  std::size_t recordBytes_;
  std::size_t pointsPerFrame_;
  std::vector<std::uint8_t> bytes_;
};

std::mutex baselineLock;

// benchmark::DoNotOptimize lets the compiler hand the asm the element's
// address instead of its value, and the element is then never read: the
// baseline would measure the lock alone. A register operand needs the load.
inline void LoadIntoRegister(std::uint64_t value) { asm volatile("" : : "r"(value)); }

void LockBaselineSequential(benchmark::State &state, const Movie *movie) {
  const PlainPoints points(*movie);
  Sequence sequence(*movie);
  for (auto _ : state) {
    const Position p = sequence.Next();
    baselineLock.lock();
    LoadIntoRegister(points.Read(p));
    baselineLock.unlock();
  }
}

void LockBaselineRandom(benchmark::State &state, const Movie *movie) {
  const PlainPoints points(*movie);
  const std::vector<Position> positions = RandomPositions(*movie);
  std::size_t next = 0;
  for (auto _ : state) {
    const Position p = positions[next++ & (kRandomPositions - 1)];
    baselineLock.lock();
    LoadIntoRegister(points.Read(p));
    baselineLock.unlock();
  }
}

// What a call that finds its point at random cannot do without: enter the
// library and take its lock (the call that finds no slot), then read one
// array element that is as likely out of the cache. Beside the bare lock
// baseline, the read's miss hides behind the next few iterations; behind
// a call, as long as one of QLN_GetPoint, it cannot.
void CallFloorRandom(benchmark::State &state, const Movie *movie) {
  const PlainPoints points(*movie);
  const std::vector<Position> positions = RandomPositions(*movie);
  std::size_t next = 0;
  for (auto _ : state) {
    const Position p = positions[next++ & (kRandomPositions - 1)];
    const MoviePoint record = QLN_GetPoint(-1, p.frame, p.point);
    benchmark::DoNotOptimize(record);
    LoadIntoRegister(points.Read(p));
  }
}

bool IsPoint(const MoviePoint &record) { return record.FrameNr != QLN_NO_POINT_FRAME; }

void GetPointSequential(benchmark::State &state, const Movie *movie) {
  const LoadedMovie loaded(state, *movie);
  Sequence sequence(*movie);
  for (auto _ : state) {
    const Position p = sequence.Next();
    const MoviePoint record = QLN_GetPoint(loaded.Slot(), p.frame, p.point);
    benchmark::DoNotOptimize(record);
  }
}

void GetPointRandom(benchmark::State &state, const Movie *movie) {
  const LoadedMovie loaded(state, *movie);
  const std::vector<Position> positions = RandomPositions(*movie);
  std::size_t next = 0;
  for (auto _ : state) {
    const Position p = positions[next++ & (kRandomPositions - 1)];
    const MoviePoint record = QLN_GetPoint(loaded.Slot(), p.frame, p.point);
    benchmark::DoNotOptimize(record);
  }
}

// What every call costs before it looks at a movie: into the library, the
// lock, the slot check and out again with the no-point record.
void GetPointWithoutSlot(benchmark::State &state) {
  for (auto _ : state) {
    const MoviePoint record = QLN_GetPoint(-1, 0, 0);
    benchmark::DoNotOptimize(record);
  }
}

// The cursor runs off the end once per pass over the movie and is rewound.
void FetchNext(benchmark::State &state, const Movie *movie) {
  const LoadedMovie loaded(state, *movie);
  QLN_RewindMovie(loaded.Slot());
  std::int64_t served = 0;
  for (auto _ : state) {
    const MoviePoint record = QLN_FetchNextMoviePoint(loaded.Slot());
    benchmark::DoNotOptimize(record);
    if (IsPoint(record)) {
      ++served;
    } else {
      QLN_RewindMovie(loaded.Slot());
    }
  }
  if (served == 0 && state.iterations() > 1) {
    state.SkipWithError("the cursor serves no points");
  }
}

}  // namespace

void RegisterPointBenchmarks(Session &session) {
  const std::string noSlot = "Points/GetPoint/no-slot";
  benchmark::RegisterBenchmark(noSlot.c_str(), GetPointWithoutSlot);
  bool floorShown = false;
  for (const Movie &movie : session.movies) {
    if (movie.shape.large) {
      continue;  // the small movies already show the cost of a call
    }
    const std::string &name = movie.shape.name;
    const std::string lockSeq = "Points/LockBaseline/seq/" + name;
    const std::string lockRandom = "Points/LockBaseline/random/" + name;
    const std::string getSeq = "Points/GetPoint/seq/" + name;
    const std::string getRandom = "Points/GetPoint/random/" + name;
    const std::string fetch = "Points/FetchNextMoviePoint/" + name;
    const std::string callRandom = "Points/CallFloor/random/" + name;
    benchmark::RegisterBenchmark(lockSeq.c_str(), LockBaselineSequential, &movie);
    benchmark::RegisterBenchmark(lockRandom.c_str(), LockBaselineRandom, &movie);
    benchmark::RegisterBenchmark(getSeq.c_str(), GetPointSequential, &movie);
    benchmark::RegisterBenchmark(getRandom.c_str(), GetPointRandom, &movie);
    benchmark::RegisterBenchmark(fetch.c_str(), FetchNext, &movie);
    benchmark::RegisterBenchmark(callRandom.c_str(), CallFloorRandom, &movie);
    session.summary.AddRatio("GetPoint sequential " + name + " / lock + read", getSeq, lockSeq, 1.3);
    session.summary.AddRatio("GetPoint random " + name + " / lock + read", getRandom, lockRandom, 1.5);
    session.summary.AddRatio("GetPoint random " + name + " / call floor + read", getRandom, callRandom, 0);
    session.summary.AddRatio("FetchNextMoviePoint " + name + " / lock + read", fetch, lockSeq, 1.5);
    if (!floorShown) {
      session.summary.AddRatio("GetPoint of no slot (no movie looked at) / lock + read", noSlot, lockSeq, 0);
      floorShown = true;
    }
  }
}

}  // namespace qln::bench
