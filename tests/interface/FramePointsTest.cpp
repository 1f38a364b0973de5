// SPDX-License-Identifier: MIT
// QLN_GetFramePoints against QLN_GetPoint: every run it gives must be the
// records QLN_GetPoint gives one by one, absent points and all.
#include <algorithm>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "interface/LibraryTest.h"
#include "support/CaseName.h"

namespace qln::test {
namespace {

// Written where nothing may be written.
constexpr MoviePoint kUntouched{0x5a5a, 0x5a5a, 0x5a5a, 0x5a, 0x5a, 0x5a, 0x5a, 0x5a5a};

using Bytes = std::vector<std::uint8_t>;

Bytes BytesOf(std::span<const std::uint8_t> bytes) { return {bytes.begin(), bytes.end()}; }

constexpr IldaBuilder::Point kAbsent{};

// A 3D frame with absent points at its start, in its middle and at its end,
// beside a 2D frame, a frame without points and one of a single absent point.
Bytes IndexedWithHoles() {
  std::vector<IldaBuilder::Point> holes = DistinctPoints(9, 0, 0x40);
  holes[0] = holes[4] = holes[5] = holes[8] = kAbsent;
  IldaBuilder movie;
  movie.Frame3D({.totalFrames = 4}, holes)
      .Frame2D({.frameNumber = 1, .totalFrames = 4}, DistinctPoints(5, 1))
      .Frame3D({.frameNumber = 3, .totalFrames = 4}, {kAbsent})
      .EndHeader();
  return BytesOf(movie.Bytes());
}

// Runs that end on either side of the export's batches of 256.
Bytes LongFrameWithHoles() {
  std::vector<IldaBuilder::Point> points = DistinctPoints(1100, 0);
  for (const std::size_t hole : {0u, 255u, 256u, 257u, 511u, 512u, 1099u}) {
    points[hole] = kAbsent;
  }
  IldaBuilder movie;
  movie.Frame3D({.totalFrames = 1}, points).EndHeader();
  return BytesOf(movie.Bytes());
}

// True colour: a black point at the origin is absent, in 3D and in 2D.
Bytes TrueColourWithHoles() {
  const IldaBuilder::ColourPoint black{};
  IldaBuilder movie;
  movie
      .Frame3DTrueColour(
          {.totalFrames = 2},
          {black, {1, 2, 3, 0, 10, 20, 30}, black, {4, 5, 6, 0x40, 0, 0, 1}, {0, 0, 0, 0, 9, 0, 0}, black})
      .Frame2DTrueColour({.frameNumber = 1, .totalFrames = 2}, {{7, 8, 0, 0, 1, 1, 1}, black, {9, 9, 0, 0, 2, 2, 2}})
      .EndHeader();
  return BytesOf(movie.Bytes());
}

// A table of one colour a point that colours fewer points than the frame has.
Bytes ShortColourTable() {
  std::vector<IldaBuilder::Point> points = DistinctPoints(6, 0);
  points[1] = kAbsent;
  IldaBuilder movie;
  movie.TrueColourTable({{1, 2, 3}, {0, 0, 0}, {4, 5, 6}}).Frame3D({.totalFrames = 1}, points).EndHeader();
  return BytesOf(movie.Bytes());
}

// Frames of every record kind, long enough to be served many records at a
// time: coordinates with both bytes set, the blanking bit beside the other
// status bits, colour indexes across the table, and points that are absent
// where a kind has them.
Bytes EveryRecordKind() {
  constexpr int kPoints = 41;
  std::vector<IldaBuilder::Point> indexed;
  std::vector<IldaBuilder::ColourPoint> coloured;
  for (int p = 0; p < kPoints; ++p) {
    const auto x = static_cast<std::int16_t>(p * 1531 - 30000);
    const auto y = static_cast<std::int16_t>(29000 - p * 1277);
    const auto z = static_cast<std::int16_t>(p * 257 - 5000);
    const auto status = static_cast<std::uint8_t>((p % 3 == 0 ? 0x40 : 0) | (p % 5 == 0 ? 0x80 : 0) | 0x01);
    const auto index = static_cast<std::uint8_t>(p * 37);
    indexed.push_back({x, y, z, status, index});
    coloured.push_back({x, y, z, status, static_cast<std::uint8_t>(p * 5), static_cast<std::uint8_t>(p * 11),
                        static_cast<std::uint8_t>(255 - p)});
  }
  for (const int hole : {9, 22, 23}) {
    indexed[static_cast<std::size_t>(hole)] = kAbsent;
    coloured[static_cast<std::size_t>(hole)] = {};
  }
  IldaBuilder movie;
  movie.Frame3D({.totalFrames = 4}, indexed)
      .Frame2D({.frameNumber = 1, .totalFrames = 4}, indexed)
      .Frame3DTrueColour({.frameNumber = 2, .totalFrames = 4}, coloured)
      .Frame2DTrueColour({.frameNumber = 3, .totalFrames = 4}, coloured)
      .EndHeader();
  return BytesOf(movie.Bytes());
}

Bytes Zpm() { return BytesOf(ZpmMovieOf({3, 0, 300, 1}).Image()); }

// The last frame cut inside its records: its last points are absent.
Bytes ZpmCutShort() {
  Bytes bytes = BytesOf(ZpmMovieOf({2, 5}).Image());
  bytes.resize(bytes.size() - 15);
  return bytes;
}

struct Movie {
  const char *name;
  const char *file;
  std::function<Bytes()> build;
  int32_t options;
};

void PrintTo(const Movie &movie, std::ostream *out) { *out << movie.name; }

class FramePoints : public LibraryTest, public testing::WithParamInterface<Movie> {
 protected:
  // Every start and a spread of capacities, each against QLN_GetPoint.
  void ExpectRunsAsGetPoint(int32_t slot, int32_t frame) {
    const int32_t stored = q.GetPointsOfFrame(slot, frame);
    ASSERT_GE(stored, 0);
    for (int32_t first = 0; first <= stored + 1; ++first) {
      const int32_t left = std::max(0, stored - first);
      for (const int32_t capacity : {0, 1, 2, left - 1, left, left + 1, stored + 300}) {
        if (capacity < 0) {
          continue;
        }
        ExpectRun(slot, frame, first, capacity, std::min(capacity, left));
      }
    }
  }

  void ExpectRun(int32_t slot, int32_t frame, int32_t first, int32_t capacity, int32_t expected) {
    SCOPED_TRACE("frame " + std::to_string(frame) + " from " + std::to_string(first) + ", capacity " +
                 std::to_string(capacity));
    std::vector<MoviePoint> run(static_cast<std::size_t>(capacity) + 1, kUntouched);
    ASSERT_EQ(q.GetFramePoints(slot, frame, first, run.data(), capacity), expected);
    for (int32_t i = 0; i < expected; ++i) {
      ASSERT_TRUE(SamePoint(run[static_cast<std::size_t>(i)], q.GetPoint(slot, frame, first + i))) << "point " << i;
    }
    for (std::size_t i = static_cast<std::size_t>(expected); i < run.size(); ++i) {
      ASSERT_TRUE(SamePoint(run[i], kUntouched)) << "written past the count at " << i;
    }
  }
};

TEST_P(FramePoints, EveryRunIsWhatGetPointGives) {
  ASSERT_GE(q.SetReadOptions(GetParam().options), 0);
  const int32_t slot = Load(GetParam().file, GetParam().build());
  ASSERT_GE(slot, 0) << q.GetLastError();
  const int32_t frames = q.GetNumOfMovieFrames(slot);
  ASSERT_GT(frames, 0);
  for (int32_t frame = 0; frame < frames; ++frame) {
    ExpectRunsAsGetPoint(slot, frame);
  }
  MoviePoint unused = kUntouched;
  EXPECT_EQ(q.GetFramePoints(slot, frames, 0, &unused, 1), -1) << "one frame past the end";
  EXPECT_TRUE(SamePoint(unused, kUntouched));
}

// A frame's runs take its colours as they were when it was first served;
// a palette read afterwards must colour the next runs as it colours
// QLN_GetPoint.
TEST_F(FramePoints, APaletteReadAfterAFrameWasServedColoursItsNextRuns) {
  const int32_t slot = Load("kinds.ild", EveryRecordKind());
  ASSERT_GE(slot, 0) << q.GetLastError();
  for (const int32_t frame : {0, 1}) {
    ExpectRunsAsGetPoint(slot, frame);
  }
  std::string palette;
  for (int entry = 0; entry < 64; ++entry) {
    palette += std::to_string(entry) + " " + std::to_string(entry + 3) + " 7 9\n";
  }
  ASSERT_EQ(q.ReadPalette(slot, dir.WriteText("p.txt", palette).c_str()), QLN_OK);
  ASSERT_EQ(q.GetPoint(slot, 0, 1).R, 40) << "point 1 has colour index 37";
  for (const int32_t frame : {0, 1}) {
    ExpectRunsAsGetPoint(slot, frame);
  }
}

const Movie kMovies[] = {
    {"IndexedWithHoles", "holes.ild", IndexedWithHoles, 0},
    {"LongFrameAcrossBatches", "long.ild", LongFrameWithHoles, 0},
    {"TrueColour", "true.ild", TrueColourWithHoles, QLN_READ_TRUE_COLOR},
    {"ShortColourTable", "table.ild", ShortColourTable, QLN_READ_TRUE_COLOR},
    {"EveryRecordKind", "kinds.ild", EveryRecordKind, QLN_READ_TRUE_COLOR},
    {"Zpm", "movie.zpm", Zpm, 0},
    {"ZpmCutShort", "cut.zpm", ZpmCutShort, 0},
};

INSTANTIATE_TEST_SUITE_P(Movies, FramePoints, testing::ValuesIn(kMovies), CaseName{});

using FramePointsRefused = LibraryTest;

TEST_F(FramePointsRefused, WhereThereIsNoFrameOrNoRoomToWrite) {
  ASSERT_EQ(Load("one.ild", IldaMovieOf({3, 0}).Bytes()), 0);
  MoviePoint points[4] = {kUntouched, kUntouched, kUntouched, kUntouched};
  struct Case {
    const char *what;
    int32_t slot, frame, first;
    MoviePoint *points;
    int32_t capacity, expected;
  };
  for (const Case c : {
           Case{"slot below 0", -1, 0, 0, points, 4, -1},
           Case{"slot above 4", 5, 0, 0, points, 4, -1},
           Case{"empty slot", 1, 0, 0, points, 4, -1},
           Case{"frame below 0", 0, -1, 0, points, 4, -1},
           Case{"frame past the end", 0, 2, 0, points, 4, -1},
           Case{"first below 0", 0, 0, -1, points, 4, -1},
           Case{"capacity below 0", 0, 0, 0, points, -1, -1},
           Case{"null points", 0, 0, 0, nullptr, 1, -1},
           Case{"null points of no capacity", 0, 0, 0, nullptr, 0, 0},
           Case{"frame without points", 0, 1, 0, points, 4, 0},
           Case{"first past the end", 0, 0, 7, points, 4, 0},
       }) {
    EXPECT_EQ(q.GetFramePoints(c.slot, c.frame, c.first, c.points, c.capacity), c.expected) << c.what;
  }
  for (const MoviePoint &p : points) {
    EXPECT_TRUE(SamePoint(p, kUntouched));
  }
  EXPECT_EQ(messages.Count(), 0u);
}

}  // namespace
}  // namespace qln::test
