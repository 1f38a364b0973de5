// SPDX-License-Identifier: MIT
#include <atomic>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "interface/LibraryTest.h"

namespace qln::test {
namespace {

using ConversionRace = LibraryTest;

// Two movies of the same shape whose points differ everywhere.
IldaBuilder MovieWithOffset(std::int16_t offset) {
  constexpr int kFrames = 30;
  constexpr int kPoints = 300;
  IldaBuilder movie;
  for (int f = 0; f < kFrames; ++f) {
    std::vector<IldaBuilder::Point> points;
    for (int p = 0; p < kPoints; ++p) {
      points.push_back({static_cast<std::int16_t>(offset + p + 1), static_cast<std::int16_t>(f), 0, 0, 0});
    }
    movie.Frame3D({.frameNumber = static_cast<std::int16_t>(f), .totalFrames = kFrames}, points);
  }
  movie.EndHeader();
  return movie;
}

// A conversion that reports success wrote one whole movie: never the first
// part of a movie that was deleted meanwhile, never a mix of it and the movie
// loaded into its slot after it.
TEST_F(ConversionRace, ASuccessfulConversionNeverMixesTheSourceWithItsSuccessor) {
  const std::string first = Write("first.ild", MovieWithOffset(0).Bytes());
  const std::string second = Write("second.ild", MovieWithOffset(5000).Bytes());
  ASSERT_EQ(q.Readmovie(first.c_str()), 0);
  std::set<std::string> wholeConversions;
  for (const std::string &source : {first, second}) {
    ASSERT_EQ(q.DeleteMovie(0), QLN_OK);
    ASSERT_EQ(q.Readmovie(source.c_str()), 0);
    const std::string target = dir.File("whole.zpm");
    ASSERT_EQ(q.SaveAsZPM(0, target.c_str()), QLN_OK);
    wholeConversions.insert(ReadBytes(target));
  }

  std::atomic<bool> converting{true};
  std::thread swapper([&] {
    for (int round = 0; converting; ++round) {
      if (q.DeleteMovie(0) == QLN_OK) {
        q.Readmovie((round % 2 == 0 ? first : second).c_str());
      }
    }
  });
  int succeeded = 0;
  for (int round = 0; round < 200; ++round) {
    const std::string target = dir.File("copy" + std::to_string(round) + ".zpm");
    const int32_t result = q.SaveAsZPM(0, target.c_str());
    if (result == QLN_OK) {
      ++succeeded;
      EXPECT_EQ(wholeConversions.count(ReadBytes(target)), 1u) << "round " << round;
    } else {
      EXPECT_EQ(result, QLN_FAILED) << "round " << round;
      EXPECT_FALSE(std::filesystem::exists(target)) << "round " << round;
    }
  }
  converting = false;
  swapper.join();
  RecordProperty("successful conversions", succeeded);
}

}  // namespace
}  // namespace qln::test
