// SPDX-License-Identifier: MIT
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <random>
#include <span>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include "interface/LibraryTest.h"

namespace qln::test {
namespace {

constexpr int kFrames = 40;
constexpr int kPointsPerFrame = 150;
// Loads pause once, after this many sections, while the priority is set;
// so the watchers find loads half done.
constexpr int32_t kPausingPriority = 20;
constexpr int32_t kSlots = 5;

using Concurrency = LibraryTest;
using Clock = std::chrono::steady_clock;

// How long the loaders run: QLN_STRESS_SECONDS, for a long hunt under the
// thread sanitizer; short by default, as every build runs it.
Clock::duration StressLength() {
  const char *seconds = std::getenv("QLN_STRESS_SECONDS");
  const double length = seconds != nullptr ? std::atof(seconds) : 0;
  return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(length > 0 ? length : 1.5));
}

// What any point served from any movie of the test must be, whatever was
// loaded or deleted around it: no point, or the one its position names.
void ExpectPointOfItsPosition(const MoviePoint &p, int32_t frame, int32_t point) {
  if (IsNoPoint(p)) {
    return;
  }
  EXPECT_EQ(p.FrameNr, frame);
  EXPECT_EQ(p.X, 100 * frame + point + 1) << "frame " << frame << " point " << point;
}

// Every frame of a movie in a slot is either complete or, after a stopped
// load or a preview, empty: nothing half-written is ever served.
void ExpectConsistent(const Quillon &q, int32_t slot) {
  const int32_t frames = q.GetNumOfMovieFrames(slot);
  if (frames < 0) {
    return;
  }
  ASSERT_EQ(frames, kFrames) << "slot " << slot;
  for (int32_t frame = 0; frame < frames; ++frame) {
    const int32_t points = q.GetPointsOfFrame(slot, frame);
    ASSERT_TRUE(points == 0 || points == kPointsPerFrame) << "slot " << slot << " frame " << frame;
    for (int32_t point = 0; point < points; ++point) {
      const MoviePoint p = q.GetPoint(slot, frame, point);
      ASSERT_EQ(p.X, 100 * frame + point + 1) << "slot " << slot << " frame " << frame << " point " << point;
      ASSERT_EQ(p.FrameNr, frame);
    }
  }
}

// The ZPM image of the ILDA movie's shape, with the ILDA movie's X values,
// so that one check fits both.
ZpmBuilder ZpmTwin(const std::vector<int> &shape) {
  ZpmBuilder image = ZpmMovieOf(shape);
  for (int f = 0; f < kFrames; ++f) {
    for (int p = 0; p < kPointsPerFrame; ++p) {
      const std::size_t at =
          154 + static_cast<std::size_t>(f + 1) * 88 + static_cast<std::size_t>(f * kPointsPerFrame + p) * 10;
      const auto x = static_cast<std::uint16_t>(100 * f + p + 1);
      image.Bytes()[at] = static_cast<std::uint8_t>(x & 0xFF);
      image.Bytes()[at + 1] = static_cast<std::uint8_t>(x >> 8);
    }
  }
  return image;
}

// Ten threads use every export at once: three load, preview, convert (to
// ZPM and to ILDA) and delete; one loads damaged files; three read points,
// one of them checking every point it is served; one steers and watches
// the loads and reads palettes; one deletes everything whenever nothing is
// busy. Afterwards every slot is empty or holds a whole movie, and nothing
// is left busy.
TEST_F(Concurrency, EveryExportAtOnceNeverServesAHalfBuiltMovieNorLeavesTheTableBusy) {
  const std::vector<int> shape(kFrames, kPointsPerFrame);
  const IldaBuilder ildaImage = IldaMovieOf(shape);
  const ZpmBuilder zpmImage = ZpmTwin(shape);
  const std::string ilda = Write("movie.ild", ildaImage.Bytes());
  const std::string zpm = Write("movie.zpm", zpmImage.Image());
  const std::vector<std::string> damaged = {
      Write("cut.ild", ildaImage.Bytes().first(ildaImage.Size() / 2)),
      Write("cut.zpm", zpmImage.Image().first(zpmImage.Image().size() / 3)),
      Write("short.zpm", zpmImage.Image().first(100)),
      Write("not-ilda.ild", zpmImage.Image()),
  };
  const std::string palette = dir.WriteText("palette.txt", "0 1 2 3\n1 4 5 6\n");

  const Clock::time_point deadline = Clock::now() + StressLength();
  std::atomic<bool> loadsRunning{true};
  std::vector<std::thread> loaders;
  for (int t = 0; t < 3; ++t) {
    loaders.emplace_back([&, t] {
      std::mt19937 random(static_cast<unsigned>(t));
      const std::string zpmCopy = dir.File("copy" + std::to_string(t) + ".zpm");
      const std::string ildaCopy = dir.File("copy" + std::to_string(t) + ".ild");
      for (bool last = false; !last;) {
        last = Clock::now() >= deadline;
        const bool asZpm = random() % 2 == 0;
        const int32_t slot =
            t == 2 && !asZpm ? q.Previewmovie(ilda.c_str()) : q.Readmovie((asZpm ? zpm : ilda).c_str());
        if (slot < 0) {
          EXPECT_TRUE(slot == QLN_FAILED || slot == QLN_LOCKED) << slot;
          continue;
        }
        if (random() % 3 == 0) {
          const int32_t result =
              random() % 2 == 0 ? q.SaveAsZPM(slot, zpmCopy.c_str()) : q.SaveAsIlda(slot, ildaCopy.c_str(), 5);
          EXPECT_TRUE(result == QLN_OK || result == QLN_FAILED || result == QLN_LOCKED) << result;
        }
        // Each loader holds one movie at a time, so that the slots do not
        // stay full; the last one stays for the check at the end.
        if (!last) {
          q.DeleteMovie(slot);
        }
      }
    });
  }
  loaders.emplace_back([&] {
    for (int round = 0; Clock::now() < deadline; ++round) {
      const std::string &path = damaged[static_cast<std::size_t>(round) % damaged.size()];
      const int32_t slot = q.Readmovie(path.c_str());
      EXPECT_TRUE(slot == QLN_FAILED || slot == QLN_LOCKED || (slot >= 0 && slot < kSlots)) << slot;
      // Its own movie never stays: what is left at the end must be whole.
      if (slot >= 0) {
        q.DeleteMovie(slot);
      }
    }
  });

  std::vector<std::thread> others;
  auto whileLoading = [&](std::function<void(std::mt19937 &)> step, unsigned seed) {
    others.emplace_back([&loadsRunning, step = std::move(step), seed] {
      std::mt19937 random(seed);
      while (loadsRunning) {
        step(random);
      }
    });
  };
  whileLoading(
      [&](std::mt19937 &random) {
        const int32_t status = q.GetLoadStatus(ilda.c_str());
        EXPECT_TRUE(status >= -1 && status <= 100) << status;
        q.GetLoadStatus(zpm.c_str());
        q.StopLoadingMovie(static_cast<int32_t>(random() % 6));
        q.SetReadingPriority(random() % 2 == 0 ? 0 : kPausingPriority);
        const int32_t result = q.ReadPalette(static_cast<int32_t>(random() % kSlots), palette.c_str());
        EXPECT_TRUE(result == QLN_OK || result == QLN_BAD_SLOT) << result;
      },
      7);
  whileLoading(
      [&](std::mt19937 &) {
        for (int32_t slot = 0; slot < kSlots; ++slot) {
          q.GetPoint(slot, 1, 2);
          q.FetchNextMoviePoint(slot);
          q.GetPointsOfFrame(slot, 3);
          q.GetNumOfDimensions(slot, 0);
          q.GetNumOfMovieFrames(slot);
          q.GetNumOfColorTables(slot);
          q.JumpToFrame(slot, 2);
        }
      },
      8);
  whileLoading(
      [&](std::mt19937 &random) {
        const auto slot = static_cast<int32_t>(random() % kSlots);
        q.RewindMovie(slot);
        const MoviePoint p = q.FetchNextMoviePoint(slot);
        EXPECT_TRUE(p.FrameNr == QLN_NO_POINT_FRAME || (p.FrameNr >= 0 && p.FrameNr < kFrames)) << p.FrameNr;
        // The names are not read: they live only as long as the movie,
        // which another thread may delete at once.
        q.GetMovieName(slot);
        EXPECT_NE(q.GetFrameName(slot), nullptr);
        q.GetMovieNumOfScannerHeads(slot);
      },
      9);
  whileLoading(
      [&](std::mt19937 &random) {
        const auto slot = static_cast<int32_t>(random() % kSlots);
        const auto frame = static_cast<int32_t>(random() % kFrames);
        const auto first = static_cast<int32_t>(random() % kPointsPerFrame);
        for (int32_t point = first; point < kPointsPerFrame; ++point) {
          ExpectPointOfItsPosition(q.GetPoint(slot, frame, point), frame, point);
        }
      },
      11);
  whileLoading(
      [&](std::mt19937 &) {
        const int32_t result = q.DeleteAllmovies();
        EXPECT_TRUE(result == QLN_OK || result == QLN_FAILED) << result;
        // Paced, so that loads are mostly not refused as locked.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
      },
      10);

  for (auto &loader : loaders) {
    loader.join();
  }
  loadsRunning = false;
  for (auto &thread : others) {
    thread.join();
  }

  for (int32_t slot = 0; slot < kSlots; ++slot) {
    ExpectConsistent(q, slot);
  }
  EXPECT_EQ(q.DeleteAllmovies(), QLN_OK) << "every load and conversion gave its busy count back";
}

// Fetches from one slot by several threads at once move one cursor: from a
// rewind, as many fetches as the movie has points hand out every point
// exactly once between them, for the ILDA movie's own cursor as for the
// cursor the ZPM movies share.
TEST_F(Concurrency, ThreadsFetchingFromOneSlotEachGetADifferentPoint) {
  constexpr int kThreads = 4;
  constexpr int kFetchesEach = 3000;
  const std::vector<int> shape(kThreads * kFetchesEach / kPointsPerFrame, kPointsPerFrame);
  auto copy = [](std::span<const std::uint8_t> bytes) { return std::vector<std::uint8_t>(bytes.begin(), bytes.end()); };
  const std::vector<std::pair<std::string, std::vector<std::uint8_t>>> movies = {
      {"fetched.ild", copy(IldaMovieOf(shape).Bytes())},
      {"fetched.zpm", copy(ZpmMovieOf(shape).Image())},
  };
  using Key = std::tuple<int16_t, int16_t, int16_t, int16_t>;
  auto key = [](const MoviePoint &p) { return Key{p.FrameNr, p.X, p.Y, p.Z}; };
  for (const auto &[name, bytes] : movies) {
    SCOPED_TRACE(name);
    const int32_t slot = Load(name, bytes);
    ASSERT_GE(slot, 0);
    std::vector<Key> expected;
    for (int32_t frame = 0; frame < static_cast<int32_t>(shape.size()); ++frame) {
      for (int32_t point = 0; point < kPointsPerFrame; ++point) {
        expected.push_back(key(q.GetPoint(slot, frame, point)));
      }
    }
    ASSERT_TRUE(q.RewindMovie(slot));
    std::vector<std::vector<Key>> fetched(kThreads);
    std::vector<std::thread> fetchers;
    for (auto &mine : fetched) {
      fetchers.emplace_back([&] {
        for (int i = 0; i < kFetchesEach; ++i) {
          mine.push_back(key(q.FetchNextMoviePoint(slot)));
        }
      });
    }
    for (auto &fetcher : fetchers) {
      fetcher.join();
    }
    std::vector<Key> all;
    for (const auto &mine : fetched) {
      all.insert(all.end(), mine.begin(), mine.end());
    }
    std::sort(all.begin(), all.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(all, expected);
    ASSERT_EQ(q.DeleteMovie(slot), QLN_OK);
  }
}

// The first runs of a frame expand its colours once, whichever thread asks
// first: threads that ask at once all get what QLN_GetPoint gives.
TEST_F(Concurrency, ThreadsServingAFrameFirstAtOnceGetItsPointsWhole) {
  constexpr int kThreads = 4;
  const std::vector<int> shape(8, kPointsPerFrame);
  const int32_t slot = Load("first.ild", IldaMovieOf(shape).Bytes());
  ASSERT_GE(slot, 0);
  std::vector<std::vector<MoviePoint>> expected(shape.size());
  for (int32_t frame = 0; frame < static_cast<int32_t>(shape.size()); ++frame) {
    for (int32_t point = 0; point < kPointsPerFrame; ++point) {
      expected[static_cast<std::size_t>(frame)].push_back(q.GetPoint(slot, frame, point));
    }
  }
  std::atomic<int> mismatches{0};
  std::atomic<int> waiting{kThreads};
  std::vector<std::thread> servers;
  for (int t = 0; t < kThreads; ++t) {
    servers.emplace_back([&] {
      waiting.fetch_sub(1);
      while (waiting.load() > 0) {
        std::this_thread::yield();
      }
      std::vector<MoviePoint> run(kPointsPerFrame);
      for (int32_t frame = 0; frame < static_cast<int32_t>(shape.size()); ++frame) {
        const bool whole = q.GetFramePoints(slot, frame, 0, run.data(), kPointsPerFrame) == kPointsPerFrame;
        const bool same = std::equal(run.begin(), run.end(), expected[static_cast<std::size_t>(frame)].begin(),
                                     [](const MoviePoint &a, const MoviePoint &b) { return SamePoint(a, b); });
        mismatches.fetch_add(whole && same ? 0 : 1);
      }
    });
  }
  for (auto &server : servers) {
    server.join();
  }
  EXPECT_EQ(mismatches.load(), 0);
}

}  // namespace
}  // namespace qln::test
