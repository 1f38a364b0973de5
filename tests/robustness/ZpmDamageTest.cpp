// SPDX-License-Identifier: MIT
// ZPM files cut short at every byte and damaged in every header field,
// loaded through the library as a caller would load them.
#include <cstdint>
#include <string>
#include <vector>

#include "interface/LibraryTest.h"
#include "robustness/ServedMovie.h"

namespace qln::test {
namespace {

constexpr std::size_t kMovieHeader = 154;
constexpr std::size_t kFrameHeader = 88;
constexpr std::size_t kPointRecord = 10;

struct Movie {
  std::string name;
  std::vector<int> pointsPerFrame;
};

const std::vector<Movie> kMovies = {
    {"four-frames-one-empty", {3, 0, 2, 4}},
    {"one-frame", {5}},
};

// Where each frame's header begins.
std::vector<std::size_t> FrameStarts(const std::vector<int> &pointsPerFrame) {
  std::vector<std::size_t> starts;
  std::size_t at = kMovieHeader;
  for (const int points : pointsPerFrame) {
    starts.push_back(at);
    at += kFrameHeader + kPointRecord * static_cast<std::size_t>(points);
  }
  return starts;
}

// Point p of frame f of ZpmMovieOf, as the exports serve it.
MoviePoint Expected(int f, int p) {
  return {static_cast<int16_t>(f),
          static_cast<int16_t>(p),
          static_cast<int16_t>(f + p),
          static_cast<uint8_t>(p % 2 == 1 ? 255 : 0),
          static_cast<uint8_t>(p),
          static_cast<uint8_t>(f),
          7,
          static_cast<int16_t>(f)};
}

constexpr MoviePoint kNoPoint{0, 0, 0, 0, 0, 0, 0, QLN_NO_POINT_FRAME};

using ZpmDamage = LibraryTest;

// Below the movie header nothing is kept; from there on the slot holds
// every frame the header counts, each point the cut left whole, and no
// point of a record it cut.
TEST_F(ZpmDamage, EveryCutKeepsExactlyTheWholeRecordsBeforeIt) {
  for (const Movie &movie : kMovies) {
    SCOPED_TRACE(movie.name);
    const ZpmBuilder file = ZpmMovieOf(movie.pointsPerFrame);
    const std::vector<std::size_t> starts = FrameStarts(movie.pointsPerFrame);
    const int frames = static_cast<int>(movie.pointsPerFrame.size());
    for (std::size_t length = 0; length <= file.Image().size(); ++length) {
      SCOPED_TRACE("cut to " + std::to_string(length) + " bytes");
      const int32_t result = Load("cut.zpm", file.Image().first(length));
      if (length < kMovieHeader) {
        EXPECT_EQ(result, QLN_FAILED);
        ExpectConsistentAfterLoad(q, result);
        continue;
      }
      ASSERT_EQ(result, 0);
      ASSERT_EQ(q.GetNumOfMovieFrames(0), frames);
      int wholeFrames = 0;
      for (int f = 0; f < frames; ++f) {
        const std::size_t pointsStart = starts[static_cast<std::size_t>(f)] + kFrameHeader;
        const int points = movie.pointsPerFrame[static_cast<std::size_t>(f)];
        ASSERT_EQ(q.GetPointsOfFrame(0, f), length >= pointsStart ? points : 0) << "frame " << f;
        for (int p = 0; p < points && length >= pointsStart; ++p) {
          const bool whole = length >= pointsStart + kPointRecord * static_cast<std::size_t>(p + 1);
          EXPECT_TRUE(SamePoint(q.GetPoint(0, f, p), whole ? Expected(f, p) : kNoPoint))
              << "frame " << f << " point " << p;
        }
        if (length >= pointsStart + kPointRecord * static_cast<std::size_t>(points)) {
          ++wholeFrames;
        }
      }
      // A slot still short of 100 % answers the load status for any name.
      const int32_t status = static_cast<int32_t>(static_cast<double>(wholeFrames) / frames * 100.0);
      EXPECT_EQ(q.GetLoadStatus("any name"), status == 100 ? -1 : status);
      ExpectConsistentAfterLoad(q, result);
    }
  }
}

TEST_F(ZpmDamage, AnyValueInAnyHeaderFieldEndsInADocumentedResult) {
  for (const Movie &movie : kMovies) {
    SCOPED_TRACE(movie.name);
    const ZpmBuilder file = ZpmMovieOf(movie.pointsPerFrame);
    std::vector<std::size_t> fields = {0, 1, 2, 3};  // movie magic, frame count
    for (const std::size_t start : FrameStarts(movie.pointsPerFrame)) {
      for (std::size_t offset = 0; offset < 8; ++offset) {  // frame magic, point count, frame words
        fields.push_back(start + offset);
      }
    }
    for (const std::size_t at : fields) {
      for (const int value : {0x00, 0x01, 0x7F, 0x80, 0xFF, file.Image()[at] ^ 0x01}) {
        SCOPED_TRACE("byte " + std::to_string(at) + " = " + std::to_string(value));
        std::vector<std::uint8_t> damaged(file.Image().begin(), file.Image().end());
        damaged[at] = static_cast<std::uint8_t>(value);
        const int32_t result = Load("damaged.zpm", damaged);
        const bool movieMagic = at < 2 && damaged[at] != file.Image()[at];
        EXPECT_EQ(result, movieMagic ? QLN_FAILED : 0);
        ExpectConsistentAfterLoad(q, result);
      }
    }
  }
}

}  // namespace
}  // namespace qln::test
