#include <atomic>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "interface/LibraryTest.h"

namespace qln::test {
namespace {

constexpr int kFrames = 40;
constexpr int kPointsPerFrame = 150;
constexpr int kRounds = 60;

using Concurrency = LibraryTest;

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

TEST_F(Concurrency, LoadsDeletionsConversionsAndReadersNeverSeeAHalfBuiltMovie) {
  std::vector<int> shape(kFrames, kPointsPerFrame);
  const std::string ilda = Write("movie.ild", IldaMovieOf(shape).Bytes());
  auto zpmImage = ZpmMovieOf(shape);
  for (int f = 0; f < kFrames; ++f) {
    // Give the ZPM movie the ILDA movie's X values, so one check fits both.
    for (int p = 0; p < kPointsPerFrame; ++p) {
      const std::size_t at = 154 + static_cast<std::size_t>(f + 1) * 88 +
                             static_cast<std::size_t>(f * kPointsPerFrame + p) * 10;
      const auto x = static_cast<std::uint16_t>(100 * f + p + 1);
      zpmImage.Bytes()[at] = static_cast<std::uint8_t>(x & 0xFF);
      zpmImage.Bytes()[at + 1] = static_cast<std::uint8_t>(x >> 8);
    }
  }
  const std::string zpm = Write("movie.zpm", zpmImage.Image());
  const std::string palette = dir.WriteText("palette.txt", "0 1 2 3\n");

  std::atomic<bool> loadsRunning{true};
  std::vector<std::thread> threads;
  std::vector<std::thread> loaders;
  for (int t = 0; t < 3; ++t) {
    loaders.emplace_back([&, t] {
      std::mt19937 random(static_cast<unsigned>(t));
      const std::string target = dir.File("copy" + std::to_string(t) + ".zpm");
      for (int round = 0; round < kRounds; ++round) {
        const bool asZpm = random() % 2 == 0;
        const int32_t slot = t == 2 && !asZpm ? q.Previewmovie(ilda.c_str()) : q.Readmovie((asZpm ? zpm : ilda).c_str());
        if (slot < 0) {
          EXPECT_TRUE(slot == QLN_FAILED || slot == QLN_LOCKED) << slot;
          continue;
        }
        if (random() % 3 == 0) {
          const int32_t result = q.SaveAsZPM(slot, target.c_str());
          EXPECT_TRUE(result == QLN_OK || result == QLN_FAILED || result == QLN_LOCKED) << result;
        }
        if (random() % 2 == 0) {
          q.DeleteMovie(slot);
        }
      }
    });
  }
  threads.emplace_back([&] {
    std::mt19937 random(7);
    while (loadsRunning) {
      q.GetLoadStatus(ilda.c_str());
      q.StopLoadingMovie(static_cast<int32_t>(random() % 6));
      q.SetReadingPriority(random() % 2 == 0 ? 0 : 1000);
      q.ReadPalette(static_cast<int32_t>(random() % 5), palette.c_str());
    }
  });
  threads.emplace_back([&] {
    while (loadsRunning) {
      for (int32_t slot = 0; slot < 5; ++slot) {
        q.GetPoint(slot, 1, 2);
        q.FetchNextMoviePoint(slot);
        q.GetPointsOfFrame(slot, 3);
        q.GetNumOfDimensions(slot, 0);
        q.GetNumOfMovieFrames(slot);
        q.GetNumOfColorTables(slot);
        q.JumpToFrame(slot, 2);
      }
    }
  });
  threads.emplace_back([&] {
    while (loadsRunning) {
      const int32_t result = q.DeleteAllmovies();
      EXPECT_TRUE(result == QLN_OK || result == QLN_FAILED) << result;
      std::this_thread::yield();
    }
  });

  for (auto &loader : loaders) {
    loader.join();
  }
  loadsRunning = false;
  for (auto &thread : threads) {
    thread.join();
  }

  for (int32_t slot = 0; slot < 5; ++slot) {
    ExpectConsistent(q, slot);
  }
  EXPECT_EQ(q.DeleteAllmovies(), QLN_OK) << "every load and conversion gave its busy count back";
}

}  // namespace
}  // namespace qln::test
