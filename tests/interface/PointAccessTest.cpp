// SPDX-License-Identifier: MIT
#include <string>
#include <vector>

#include "interface/LibraryTest.h"

namespace qln::test {
namespace {

using PointAccess = LibraryTest;

void ExpectPoint(const MoviePoint &p, int16_t x, int16_t y, int16_t frame) {
  EXPECT_EQ(p.X, x);
  EXPECT_EQ(p.Y, y);
  EXPECT_EQ(p.FrameNr, frame);
}

TEST_F(PointAccess, GetPointGivesTheStoredPointWithItsColour) {
  IldaBuilder movie;
  movie.Frame3D({.totalFrames = 1}, {{-5, 7, 300, 0x40, 0}, {1, 2, 3, 0x80, 40}}).EndHeader();
  const int32_t slot = Load("colours.ild", movie.Bytes());
  ASSERT_EQ(slot, 0);

  const MoviePoint blanked = q.GetPoint(slot, 0, 0);
  EXPECT_EQ(blanked.X, -5);
  EXPECT_EQ(blanked.Z, 300);
  EXPECT_EQ(blanked.Blanking, 255);
  EXPECT_EQ((std::vector<int>{blanked.R, blanked.G, blanked.B}), (std::vector<int>{255, 0, 0}));
  const MoviePoint lit = q.GetPoint(slot, 0, 1);
  EXPECT_EQ(lit.Blanking, 0) << "the last-point bit is no blanking";
  EXPECT_EQ((std::vector<int>{lit.R, lit.G, lit.B}), (std::vector<int>{0, 0, 255})) << "default entry 40";
  EXPECT_EQ(lit.FrameNr, 0);
}

TEST_F(PointAccess, NothingAnswersForSlotsFramesAndPointsThatDoNotExist) {
  ASSERT_EQ(Load("one.ild", IldaMovieOf({2}).Bytes()), 0);
  struct Case {
    int32_t slot, frame, point;
  };
  for (const Case c :
       {Case{-1, 0, 0}, Case{5, 0, 0}, Case{1, 0, 0}, Case{0, 1, 0}, Case{0, -1, 0}, Case{0, 0, 2}, Case{0, 0, -1}}) {
    EXPECT_TRUE(IsNoPoint(q.GetPoint(c.slot, c.frame, c.point))) << c.slot << " " << c.frame << " " << c.point;
  }
  for (const int32_t slot : {-1, 1, 5}) {
    EXPECT_TRUE(IsNoPoint(q.FetchNextMoviePoint(slot))) << slot;
    EXPECT_EQ(q.GetPointsOfFrame(slot, 0), -1) << slot;
    EXPECT_EQ(q.GetNumOfDimensions(slot, 0), -1) << slot;
    EXPECT_STREQ(q.GetFrameName(slot), "Unknown") << slot;
    EXPECT_FALSE(q.RewindMovie(slot)) << slot;
  }
  EXPECT_EQ(q.GetPointsOfFrame(0, 1), -1);
  EXPECT_EQ(messages.Count(), 0u) << "lookups are checked before they reach a movie";
}

TEST_F(PointAccess, TheCursorStartsAfterPointZeroAndNeverWraps) {
  const int32_t slot = Load("two.ild", IldaMovieOf({3, 2}).Bytes());
  ASSERT_EQ(slot, 0);
  ExpectPoint(q.FetchNextMoviePoint(slot), 2, -1, 0);
  ExpectPoint(q.FetchNextMoviePoint(slot), 3, -2, 0);
  ExpectPoint(q.FetchNextMoviePoint(slot), 101, 0, 1);
  ExpectPoint(q.FetchNextMoviePoint(slot), 102, -1, 1);
  for (int i = 0; i < 5; ++i) {
    EXPECT_TRUE(IsNoPoint(q.FetchNextMoviePoint(slot)));
  }
  ExpectPoint(q.GetPoint(slot, 0, 0), 1, 0, 0);
}

TEST_F(PointAccess, RewindAndJumpPutTheCursorBeforePointZero) {
  const int32_t slot = Load("two.ild", IldaMovieOf({3, 2}).Bytes());
  q.FetchNextMoviePoint(slot);
  EXPECT_TRUE(q.RewindMovie(slot));
  ExpectPoint(q.FetchNextMoviePoint(slot), 1, 0, 0);
  EXPECT_TRUE(q.JumpToFrame(slot, 1));
  ExpectPoint(q.FetchNextMoviePoint(slot), 101, 0, 1);
  EXPECT_FALSE(q.JumpToFrame(slot, 2));
  SCOPED_TRACE("a refused jump leaves the cursor");
  ExpectPoint(q.FetchNextMoviePoint(slot), 102, -1, 1);
}

TEST_F(PointAccess, AnAllZeroIldaPointIsAbsentYetCounted) {
  IldaBuilder movie;
  movie.Frame3D({.totalFrames = 3}, {{0, 0, 0, 0, 0}, {4, 4, 4, 0, 0}, {0, 0, 0, 0, 0}, {5, 5, 5, 0, 0}})
      .Frame2D({.frameNumber = 2, .totalFrames = 3}, {{9, 9, 0, 0, 0}, {8, 8, 0, 0, 0}})
      .EndHeader();
  const int32_t slot = Load("holes.ild", movie.Bytes());
  ASSERT_EQ(slot, 0);
  EXPECT_TRUE(IsNoPoint(q.GetPoint(slot, 0, 0)));
  EXPECT_EQ(q.GetPointsOfFrame(slot, 0), 4);
  EXPECT_EQ(q.GetNumOfDimensions(slot, 0), 3);
  EXPECT_EQ(q.GetPointsOfFrame(slot, 1), 0) << "frame 1 has no section, so no points";
  EXPECT_EQ(q.GetNumOfDimensions(slot, 1), -1) << "but does not exist";
  EXPECT_EQ(q.GetNumOfDimensions(slot, 2), 2);
  EXPECT_EQ(q.GetPoint(slot, 2, 0).Z, 32767);

  // The cursor: point 1, then the absent point 2 ends frame 0; frame 1 has no
  // points, so one fetch answers nothing in mid-movie; frame 2 from point 0.
  ExpectPoint(q.FetchNextMoviePoint(slot), 4, 4, 0);
  EXPECT_TRUE(IsNoPoint(q.FetchNextMoviePoint(slot)));
  ExpectPoint(q.FetchNextMoviePoint(slot), 9, 9, 2);
}

TEST_F(PointAccess, FrameNameIsFrameZerosOrUnknown) {
  IldaBuilder named;
  named.Frame3D({.name = "Opening1", .totalFrames = 1}, {{1, 1, 1, 0, 0}}).EndHeader();
  ASSERT_EQ(Load("named.ild", named.Bytes()), 0);
  EXPECT_STREQ(q.GetFrameName(0), "Opening1");

  IldaBuilder empty;
  empty.Frame3D({.name = "Nothing", .totalFrames = 2}, {}).EndHeader();
  ASSERT_EQ(Load("empty-first.ild", empty.Bytes()), 1);
  EXPECT_STREQ(q.GetFrameName(1), "Unknown") << "frame 0 has no points";

  ZpmBuilder zpm;
  zpm.Movie(1).Frame(0, "zpm frame zero");
  ASSERT_EQ(Load("named.zpm", zpm.Image()), 2);
  EXPECT_STREQ(q.GetFrameName(2), "zpm frame zero");
  EXPECT_EQ(q.GetPointsOfFrame(2, 0), 0);
  EXPECT_EQ(q.GetPointsOfFrame(2, 65536), -1) << "frame numbers are not cut to 16 bits here";
  EXPECT_EQ(q.GetNumOfDimensions(2, 0), 3) << "ZPM frames are 3D, also without points";
}

TEST_F(PointAccess, ZpmSlotsShareOneCursor) {
  const auto movie = ZpmMovieOf({3});
  ASSERT_EQ(Load("a.zpm", movie.Image()), 0);
  ASSERT_EQ(Load("b.zpm", movie.Image()), 1);
  ASSERT_TRUE(q.RewindMovie(0)) << "the shared cursor outlives earlier tests";
  EXPECT_EQ(q.FetchNextMoviePoint(0).Y, 0);
  EXPECT_EQ(q.FetchNextMoviePoint(1).Y, 1);
  const MoviePoint third = q.FetchNextMoviePoint(0);
  EXPECT_EQ(third.Y, 2);
  EXPECT_EQ(third.R, 2);
  EXPECT_EQ(third.B, 7);
  EXPECT_EQ(q.GetPoint(1, 0, 1).Blanking, 255);
  EXPECT_EQ(q.GetPoint(1, 0, 2).Blanking, 0);
}

TEST_F(PointAccess, APaletteLoadedLaterColoursLaterPoints) {
  const int32_t slot = Load("one.ild", IldaMovieOf({2}).Bytes());
  EXPECT_EQ(q.GetPoint(slot, 0, 1).R, 255) << "default entry 1 is (255, 16, 0)";
  ASSERT_EQ(q.ReadPalette(slot, dir.WriteText("p.txt", "0 1 2 3\n1 10 20 30\n").c_str()), QLN_OK);
  const MoviePoint p = q.GetPoint(slot, 0, 1);
  EXPECT_EQ((std::vector<int>{p.R, p.G, p.B}), (std::vector<int>{10, 20, 30}));
  ASSERT_EQ(q.ReadPalette(slot, ""), QLN_OK);
  EXPECT_EQ(q.GetPoint(slot, 0, 1).G, 16) << "the empty path restores the default palette";
}

}  // namespace
}  // namespace qln::test
