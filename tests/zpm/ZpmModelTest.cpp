// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "ZpmTesting.h"
#include "fixtures/ZpmBuilder.h"
#include "support/CaseName.h"
#include "zpm/ZpmMovie.h"
#include "zpm/ZpmMovieBuilder.h"
#include "zpm/ZpmName.h"

namespace qln {
namespace {

using test::ExpectPoint;
using test::Point;
using test::ZpmBuilder;

constexpr const char *kNewFrameName = "Frame name is empty";

// Reads what the built movie writes into `movie`.
void ReadBack(ZpmMovieBuilder &built, test::SteeredMovie &movie) { EXPECT_TRUE(test::Read(movie, test::Write(built))); }

TEST(ZpmMovieModel, NewMovieHasNothingToHandOut) {
  const ZpmMovie movie;
  EXPECT_EQ(movie.GetNumOfFrames(), 0);
  EXPECT_STREQ(movie.GetName(), "Movie name is empty");
  EXPECT_EQ(movie.GetPointsOfFrame(0), -1);
  EXPECT_EQ(movie.GetFrameName(0), nullptr);
  EXPECT_EQ(movie.Record(0, 0), nullptr);
}

TEST(ZpmBuiltMovie, SetPointCreatesSkippedFramesAndNewPoints) {
  ZpmMovieBuilder built;
  ASSERT_TRUE(built.SetPoint(2, 3, Point(-5, 300, -32768, 1, 2, 255, 0)));
  ASSERT_EQ(built.GetNumOfFrames(), 3);

  ZpmBuilder expected;
  expected.Movie(3, "Movie name is empty").Frame(0, kNewFrameName).Frame(0, kNewFrameName).Frame(4, kNewFrameName);
  for (int unset = 0; unset < 3; ++unset) {
    expected.Point(0, 0, 0, 0, 0, 0, 1);
  }
  expected.Point(-5, 300, -32768, 1, 2, 255, 0);
  EXPECT_EQ(test::Write(built), expected.Bytes());
}

TEST(ZpmBuiltMovie, SettingAPointAgainOrEarlierKeepsTheCounts) {
  ZpmMovieBuilder built;
  ASSERT_TRUE(built.SetPoint(0, 3, Point(1, 1, 1, 1, 1, 1, 1)));
  ASSERT_TRUE(built.SetPoint(0, 3, Point(9, 8, 7, 6, 5, 4, 1)));
  ASSERT_TRUE(built.SetPoint(0, 1, Point(2, 2, 2, 2, 2, 2, 0)));

  test::SteeredMovie movie;
  ReadBack(built, movie);
  EXPECT_EQ(movie.GetNumOfFrames(), 1);
  EXPECT_EQ(movie.GetPointsOfFrame(0), 4);
  ExpectPoint(movie.Record(0, 3), 9, 8, 7, 6, 5, 4, 1);
  ExpectPoint(movie.Record(0, 1), 2, 2, 2, 2, 2, 2, 0);
  ExpectPoint(movie.Record(0, 2), 0, 0, 0, 0, 0, 0, 1);
}

// Frames and points appended one at a time, also to a frame made before
// others: every point keeps its value as its frame grows.
TEST(ZpmBuiltMovie, PointsKeepTheirValuesWhileTheirFramesGrow) {
  ZpmMovieBuilder built;
  ASSERT_TRUE(built.MakeFrame(0, 2));
  for (std::int16_t point = 0; point < 20000; ++point) {
    ASSERT_TRUE(built.SetPoint(
        0, point, Point(point, static_cast<std::int16_t>(-point), 1, 2, 3, 4, static_cast<std::uint8_t>(point % 2))));
  }
  for (std::int16_t frame = 1; frame < 500; ++frame) {
    ASSERT_TRUE(built.SetPoint(frame, 0, Point(frame, 0, 0, 0, 0, 0, 0)));
  }
  ASSERT_TRUE(built.SetPoint(1, 2, Point(7, 7, 7, 7, 7, 7, 0)));

  test::SteeredMovie movie;
  ReadBack(built, movie);
  ASSERT_EQ(movie.GetNumOfFrames(), 500);
  ASSERT_EQ(movie.GetPointsOfFrame(0), 20000);
  for (std::int16_t point = 0; point < 20000; ++point) {
    ExpectPoint(movie.Record(0, point), point, static_cast<std::int16_t>(-point), 1, 2, 3, 4,
                static_cast<std::uint8_t>(point % 2));
  }
  ASSERT_EQ(movie.GetPointsOfFrame(1), 3);
  ExpectPoint(movie.Record(1, 0), 1, 0, 0, 0, 0, 0, 0);
  ExpectPoint(movie.Record(1, 2), 7, 7, 7, 7, 7, 7, 0);
  ExpectPoint(movie.Record(499, 0), 499, 0, 0, 0, 0, 0, 0);
}

// Frames made first are laid out once; points left out go to the file as
// new points, and frames or points added after the first point move what
// was written with them.
TEST(ZpmBuiltMovie, PointsSetAroundTheLayoutLandInTheirRecords) {
  ZpmMovieBuilder built;
  ASSERT_TRUE(built.MakeFrame(0, 3));
  ASSERT_TRUE(built.MakeFrame(1, 0));
  ASSERT_TRUE(built.MakeFrame(2, 4));
  ASSERT_TRUE(built.SetPoint(0, 0, Point(1, 0, 0, 0, 0, 0, 0)));
  ASSERT_TRUE(built.SetPoint(0, 2, Point(3, 0, 0, 0, 0, 0, 0)));
  ASSERT_TRUE(built.SetPoint(2, 1, Point(5, 0, 0, 0, 0, 0, 0)));
  ASSERT_TRUE(built.MakeFrame(3, 1));
  ASSERT_TRUE(built.SetPoint(1, 1, Point(4, 0, 0, 0, 0, 0, 0)));
  ASSERT_TRUE(built.MakeFrame(2, 5));

  ZpmBuilder expected;
  expected.Movie(4, "Movie name is empty")
      .Frame(3, kNewFrameName)
      .Point(1, 0, 0, 0, 0, 0, 0)
      .Point(0, 0, 0, 0, 0, 0, 1)
      .Point(3, 0, 0, 0, 0, 0, 0)
      .Frame(2, kNewFrameName)
      .Point(0, 0, 0, 0, 0, 0, 1)
      .Point(4, 0, 0, 0, 0, 0, 0)
      .Frame(5, kNewFrameName)
      .Point(0, 0, 0, 0, 0, 0, 1)
      .Point(5, 0, 0, 0, 0, 0, 0);
  for (int unset = 0; unset < 3; ++unset) {
    expected.Point(0, 0, 0, 0, 0, 0, 1);
  }
  expected.Frame(1, kNewFrameName).Point(0, 0, 0, 0, 0, 0, 1);
  EXPECT_EQ(test::Write(built), expected.Bytes());
  EXPECT_EQ(built.GetNumOfFrames(), 0) << "the image is handed over, the movie is spent";
}

// A run of points set at once lands as the same points set one by one: in
// a frame made whole, past its room, in a frame not made, at an index that
// keeps only its low 16 bits, and not at all from a negative index.
struct RunRow {
  const char *name;
  std::int32_t madePoints;  // of frame 0, made before; -1 for none
  std::int32_t frame;
  std::int32_t first;
};

void PrintTo(const RunRow &row, std::ostream *out) { *out << row.name; }

class ZpmBuiltMovieRuns : public ::testing::TestWithParam<RunRow> {};

TEST_P(ZpmBuiltMovieRuns, ARunLandsAsItsPointsOneByOne) {
  const RunRow row = GetParam();
  const std::vector<PointRecord> run = {Point(1, 2, 3, 4, 5, 6, 0), Point(-1, -2, -3, 7, 8, 9, 1),
                                        Point(300, 400, 500, 10, 11, 12, 0)};
  ZpmMovieBuilder atOnce;
  ZpmMovieBuilder oneByOne;
  if (row.madePoints >= 0) {
    ASSERT_TRUE(atOnce.MakeFrame(0, row.madePoints));
    ASSERT_TRUE(oneByOne.MakeFrame(0, row.madePoints));
    // The first point lays the movie out as it is made.
    ASSERT_TRUE(atOnce.SetPoint(0, 0, Point(9, 9, 9, 9, 9, 9, 0)));
    ASSERT_TRUE(oneByOne.SetPoint(0, 0, Point(9, 9, 9, 9, 9, 9, 0)));
  }
  bool setOneByOne = true;
  for (std::size_t i = 0; i < run.size() && setOneByOne; ++i) {
    setOneByOne = oneByOne.SetPoint(row.frame, row.first + static_cast<std::int32_t>(i), run[i]);
  }
  EXPECT_EQ(atOnce.SetPoints(row.frame, row.first, run), setOneByOne);
  ASSERT_EQ(atOnce.GetNumOfFrames(), oneByOne.GetNumOfFrames());
  if (atOnce.GetNumOfFrames() > 0) {
    EXPECT_EQ(test::Write(atOnce), test::Write(oneByOne));
  }
}

INSTANTIATE_TEST_SUITE_P(Runs, ZpmBuiltMovieRuns,
                         ::testing::Values(RunRow{"InAFrameMadeWhole", 8, 0, 2}, RunRow{"PastTheFramesRoom", 3, 0, 1},
                                           RunRow{"InAFrameNotMade", 2, 3, 0},
                                           RunRow{"AtAFrameIndexBeyond16Bits", 2, 65536, 4},
                                           RunRow{"FromANegativeIndex", 4, 0, -1}),
                         test::CaseName());

// Indices keep their low 16 bits; a negative result changes nothing.
struct IndexRow {
  std::int32_t frame;
  std::int32_t point;
  bool set;
  std::int32_t frames;  // afterwards
  std::int32_t lastFramePoints;
};

void PrintTo(const IndexRow &row, std::ostream *out) { *out << "frame " << row.frame << ", point " << row.point; }

class ZpmBuiltMovieIndices : public ::testing::TestWithParam<IndexRow> {};

TEST_P(ZpmBuiltMovieIndices, SetPointUsesTheLow16Bits) {
  const IndexRow row = GetParam();
  ZpmMovieBuilder built;
  EXPECT_EQ(built.SetPoint(row.frame, row.point, Point(1, 2, 3, 4, 5, 6, 0)), row.set);
  ASSERT_EQ(built.GetNumOfFrames(), row.frames);
  if (static_cast<std::size_t>(row.lastFramePoints) > ZpmMovieBuilder::kMaxPointsPerFrame) {
    EXPECT_FALSE(built.TakeImage()) << "its count cannot carry the frame";
  } else if (row.frames > 0) {
    test::SteeredMovie movie;
    ReadBack(built, movie);
    EXPECT_EQ(movie.GetPointsOfFrame(row.frames - 1), row.lastFramePoints);
    ExpectPoint(movie.Record(static_cast<std::int16_t>(row.frame), static_cast<std::int16_t>(row.point)), 1, 2, 3, 4, 5,
                6, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Rows, ZpmBuiltMovieIndices,
                         ::testing::Values(IndexRow{-1, 0, false, 0, 0}, IndexRow{0, -1, false, 0, 0},
                                           IndexRow{32768, 0, false, 0, 0}, IndexRow{0, 40000, false, 0, 0},
                                           IndexRow{65536 + 2, 65536 + 3, true, 3, 4},
                                           IndexRow{-65536 + 1, 0, true, 2, 1}, IndexRow{32767, 0, true, 32768, 1},
                                           IndexRow{0, 32767, true, 1, 32768}),
                         [](const ::testing::TestParamInfo<IndexRow> &row) {
                           return "Frame" + test::NumberInName(row.param.frame) + "Point" +
                                  test::NumberInName(row.param.point);
                         });

// Counts and names are looked up by the low 16 bits of a frame number, a
// point by the whole numbers.
TEST(ZpmMovieModel, FrameLookupsUseTheLow16Bits) {
  ZpmBuilder file;
  file.Movie(3).Frame(0, "zero").Frame(0).Frame(4);
  for (std::int16_t point = 0; point < 4; ++point) {
    file.Point(point, 2, 3, 4, 5, 6, 0);
  }
  test::SteeredMovie movie;
  ASSERT_TRUE(test::Read(movie, file.Image()));
  EXPECT_EQ(movie.GetPointsOfFrame(65536 + 2), 4);
  EXPECT_EQ(movie.GetFrameName(-65536), movie.GetFrameName(0));
  EXPECT_STREQ(movie.GetFrameName(-65536), "zero");
  EXPECT_EQ(movie.GetPointsOfFrame(65535), -1) << "the low 16 bits are -1";
  ExpectPoint(movie.Record(2, 3), 3, 2, 3, 4, 5, 6, 0);
  EXPECT_EQ(movie.Record(65536 + 2, 3), nullptr);
  EXPECT_EQ(movie.Record(2, 65536 + 3), nullptr);
  EXPECT_EQ(movie.Record(-1, 0), nullptr);
  EXPECT_EQ(movie.Record(2, -1), nullptr);
  EXPECT_EQ(movie.Record(3, 0), nullptr);
  EXPECT_EQ(movie.WholeRecordsFrom(2, 1, 10), 3u);
  EXPECT_EQ(movie.WholeRecordsFrom(2, 1, 2), 2u);
  EXPECT_EQ(movie.WholeRecordsFrom(2, 4, 10), 0u);
  EXPECT_EQ(movie.WholeRecordsFrom(2, -1, 10), 0u);
}

TEST(ZpmName, KeepsAtMost50CharactersAlwaysTerminated) {
  const std::string sixty(60, 'x');
  ZpmName name(sixty.c_str());
  EXPECT_EQ(std::string(name.Text()), sixty.substr(0, 50));

  name.Set("ab");
  EXPECT_STREQ(name.Text(), "ab");
  for (std::size_t i = 2; i < ZpmName::kLength; ++i) {
    ASSERT_EQ(name.Bytes()[i], 0) << "byte " << i << " of the area is left over";
  }

  unsigned char full[ZpmName::kLength];
  std::memset(full, 'y', sizeof full);
  name.SetBytes(full);
  EXPECT_EQ(std::string(name.Text()), std::string(50, 'y'));
}

TEST(ZpmBuiltMovie, SetNameCutsAt50) {
  ZpmMovieBuilder built;
  built.SetName(std::string(50, 'a').append(10, 'b').c_str());
  test::SteeredMovie movie;
  ReadBack(built, movie);
  EXPECT_EQ(std::string(movie.GetName()), std::string(50, 'a'));
}

}  // namespace
}  // namespace qln
