#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "ZpmTesting.h"
#include "zpm/ZpmMovie.h"
#include "zpm/ZpmName.h"

namespace qln {
namespace {

using test::ExpectPoint;

constexpr const char *kNewFrameName = "Frame name is empty";

TEST(ZpmMovieModel, NewMovieHasNothingToHandOut) {
  const ZpmMovie movie;
  EXPECT_EQ(movie.GetNumOfFrames(), 0);
  EXPECT_STREQ(movie.GetName(), "Movie name is empty");
  EXPECT_EQ(movie.GetPointsOfFrame(0), -1);
  EXPECT_EQ(movie.GetFrameName(0), nullptr);
  EXPECT_EQ(movie.GetPoint(0, 0), nullptr);
}

TEST(ZpmMovieModel, AddPointCreatesSkippedFramesAndUnsetPoints) {
  ZpmMovie movie;
  ASSERT_EQ(movie.AddPoint(-5, 300, -32768, 1, 2, 255, 0, 2, 3), 0);

  ASSERT_EQ(movie.GetNumOfFrames(), 3);
  for (std::int32_t frame : {0, 1}) {
    EXPECT_EQ(movie.GetPointsOfFrame(frame), 0);
    EXPECT_STREQ(movie.GetFrameName(frame), kNewFrameName);
    EXPECT_EQ(movie.GetPoint(frame, 0), nullptr);
  }
  EXPECT_EQ(movie.GetPointsOfFrame(2), 4);
  EXPECT_STREQ(movie.GetFrameName(2), kNewFrameName);
  for (std::int32_t point : {0, 1, 2}) {
    EXPECT_EQ(movie.GetPoint(2, point), nullptr) << "point " << point << " was never set";
  }
  ExpectPoint(movie.GetPoint(2, 3), -5, 300, -32768, 1, 2, 255, 0);
  EXPECT_EQ(movie.GetPoint(2, 4), nullptr);
  EXPECT_EQ(movie.GetPointsOfFrame(3), -1);
  EXPECT_EQ(movie.GetFrameName(3), nullptr);
  EXPECT_EQ(movie.GetPoint(3, 0), nullptr);
}

TEST(ZpmMovieModel, SettingAPointAgainOrEarlierKeepsTheCounts) {
  ZpmMovie movie;
  ASSERT_EQ(movie.AddPoint(1, 1, 1, 1, 1, 1, 1, 0, 3), 0);
  ASSERT_EQ(movie.AddPoint(9, 8, 7, 6, 5, 4, 5, 0, 3), 0);
  ASSERT_EQ(movie.AddPoint(2, 2, 2, 2, 2, 2, 0, 0, 1), 0);

  EXPECT_EQ(movie.GetNumOfFrames(), 1);
  EXPECT_EQ(movie.GetPointsOfFrame(0), 4);
  ExpectPoint(movie.GetPoint(0, 3), 9, 8, 7, 6, 5, 4, 5);
  ExpectPoint(movie.GetPoint(0, 1), 2, 2, 2, 2, 2, 2, 0);
  EXPECT_EQ(movie.GetPoint(0, 2), nullptr);
}

TEST(ZpmMovieModel, HandedOutPointsAndNamesStayInPlaceWhileTheMovieGrows) {
  ZpmMovie movie;
  ASSERT_EQ(movie.AddPoint(11, 12, 13, 14, 15, 16, 0, 0, 0), 0);
  const ZpmPoint *first = movie.GetPoint(0, 0);
  const char *firstName = movie.GetFrameName(0);
  for (std::int32_t point = 1; point < 20000; ++point) {
    ASSERT_EQ(movie.AddPoint(0, 0, 0, 0, 0, 0, 0, 0, point), 0);
  }
  for (std::int32_t frame = 1; frame < 500; ++frame) {
    ASSERT_EQ(movie.AddPoint(0, 0, 0, 0, 0, 0, 0, frame, 0), 0);
  }
  EXPECT_EQ(movie.GetPoint(0, 0), first);
  EXPECT_EQ(movie.GetFrameName(0), firstName);
  ExpectPoint(first, 11, 12, 13, 14, 15, 16, 0);
}

// Indices keep their low 16 bits; a negative result changes nothing.
struct IndexRow {
  std::int32_t frame;
  std::int32_t point;
  std::int16_t result;
  std::int32_t frames;  // afterwards
  std::int32_t lastFramePoints;
};

class ZpmMovieIndices : public ::testing::TestWithParam<IndexRow> {};

TEST_P(ZpmMovieIndices, AddPointUsesTheLow16Bits) {
  const IndexRow row = GetParam();
  ZpmMovie movie;
  EXPECT_EQ(movie.AddPoint(1, 2, 3, 4, 5, 6, 0, row.frame, row.point), row.result);
  ASSERT_EQ(movie.GetNumOfFrames(), row.frames);
  if (row.frames > 0) {
    EXPECT_EQ(movie.GetPointsOfFrame(row.frames - 1), row.lastFramePoints);
    ExpectPoint(movie.GetPoint(row.frame, row.point), 1, 2, 3, 4, 5, 6, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Rows, ZpmMovieIndices,
                         ::testing::Values(IndexRow{-1, 0, -1, 0, 0}, IndexRow{0, -1, -1, 0, 0},
                                           IndexRow{32768, 0, -1, 0, 0}, IndexRow{0, 40000, -1, 0, 0},
                                           IndexRow{65536 + 2, 65536 + 3, 0, 3, 4}, IndexRow{-65536 + 1, 0, 0, 2, 1},
                                           IndexRow{32767, 0, 0, 32768, 1}, IndexRow{0, 32767, 0, 1, 32768}));

TEST(ZpmMovieModel, LookupsUseTheLow16Bits) {
  ZpmMovie movie;
  ASSERT_EQ(movie.AddPoint(1, 2, 3, 4, 5, 6, 0, 2, 3), 0);
  EXPECT_EQ(movie.GetPoint(65536 + 2, 65536 + 3), movie.GetPoint(2, 3));
  EXPECT_EQ(movie.GetPointsOfFrame(65536 + 2), 4);
  EXPECT_EQ(movie.GetFrameName(-65536), movie.GetFrameName(0));
  EXPECT_EQ(movie.GetPointsOfFrame(65535), -1) << "the low 16 bits are -1";
  EXPECT_EQ(movie.GetPoint(2, 65535), nullptr);
}

TEST(ZpmMovieModel, ClearLeavesNoFramesAndTheMovieCanBeBuiltAgain) {
  ZpmMovie movie;
  ASSERT_EQ(movie.AddPoint(1, 2, 3, 4, 5, 6, 0, 3, 5), 0);
  movie.Clear();
  EXPECT_EQ(movie.GetNumOfFrames(), 0);
  EXPECT_EQ(movie.GetPoint(0, 0), nullptr);
  EXPECT_EQ(movie.GetPointsOfFrame(0), -1);

  ASSERT_EQ(movie.AddPoint(7, 7, 7, 7, 7, 7, 1, 0, 1), 0);
  EXPECT_EQ(movie.GetPointsOfFrame(0), 2);
  EXPECT_EQ(movie.GetPoint(0, 0), nullptr) << "a point of the new frame is unset";
  ExpectPoint(movie.GetPoint(0, 1), 7, 7, 7, 7, 7, 7, 1);
}

TEST(ZpmFrameModel, ClearDeletesEveryPoint) {
  ZpmFrame frame;
  ASSERT_EQ(frame.AddPoint(1, 2, 3, 4, 5, 6, 0, 4), 0);
  frame.Clear();
  EXPECT_EQ(frame.GetNumOfPoints(), 0);
  EXPECT_EQ(frame.GetPoint(4), nullptr);
  EXPECT_STREQ(frame.GetName(), kNewFrameName) << "clearing keeps the name";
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

TEST(ZpmMovieModel, SetNameCutsAt50) {
  ZpmMovie movie;
  movie.SetName(std::string(50, 'a').append(10, 'b').c_str());
  EXPECT_EQ(std::string(movie.GetName()), std::string(50, 'a'));
}

}  // namespace
}  // namespace qln
