// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

#include "ZpmTesting.h"
#include "fixtures/ZpmBuilder.h"
#include "zpm/ZpmMovie.h"

namespace qln {
namespace {

// Another thread watches the progress while a movie is read, as the status
// export does during a load.
TEST(ZpmLoadStatus, RisesFromZeroTo100WhileWatchedFromAnotherThread) {
  constexpr std::uint16_t kFrames = 2000;
  test::ZpmBuilder file;
  file.Movie(kFrames);
  for (std::uint16_t frame = 0; frame < kFrames; ++frame) {
    file.Frame(20);
    for (std::int16_t point = 0; point < 20; ++point) {
      file.Point(point, point, point, 1, 2, 3, 0);
    }
  }

  test::SteeredMovie movie;
  std::atomic<bool> reading{true};
  std::vector<std::int32_t> seen;
  std::thread watcher([&] {
    while (reading.load()) {
      seen.push_back(movie.load.Percent());
    }
    seen.push_back(movie.load.Percent());
  });
  const bool read = static_cast<bool>(test::Read(movie, file.Image()));
  reading.store(false);
  watcher.join();

  ASSERT_TRUE(read);
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.back(), 100);
  for (std::size_t i = 1; i < seen.size(); ++i) {
    ASSERT_LE(seen[i - 1], seen[i]) << "the status went back";
    ASSERT_GE(seen[i - 1], 0);
  }
}

}  // namespace
}  // namespace qln
