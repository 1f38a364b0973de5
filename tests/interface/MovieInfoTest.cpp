// SPDX-License-Identifier: MIT
#include <string>
#include <vector>

#include "interface/LibraryTest.h"

namespace qln::test {
namespace {

using MovieInfo = LibraryTest;

TEST_F(MovieInfo, IldaAndZpmMoviesDescribeThemselves) {
  IldaBuilder ilda;
  ilda.Palette({{1, 2, 3}}).Frame3D({.totalFrames = 2, .scannerHead = 2}, {{1, 1, 1, 0, 0}}).EndHeader(0);
  const std::string path = Write("described.ild", ilda.Bytes());
  ASSERT_EQ(q.Readmovie(path.c_str()), 0);
  EXPECT_EQ(q.GetMovieName(0), path);
  EXPECT_EQ(q.GetNumOfMovieFrames(0), 2) << "frames without points count";
  EXPECT_EQ(q.GetNumOfColorTables(0), 2);
  EXPECT_EQ(q.GetMovieNumOfScannerHeads(0), 3);

  ASSERT_EQ(Load("described.zpm", ZpmMovieOf({1, 0, 2}, "Zpm Name").Image()), 1);
  EXPECT_STREQ(q.GetMovieName(1), "Zpm Name");
  EXPECT_EQ(q.GetNumOfMovieFrames(1), 3);
  EXPECT_EQ(q.GetNumOfColorTables(1), 0);
  EXPECT_EQ(q.GetMovieNumOfScannerHeads(1), 1);

  for (const int32_t slot : {-1, 2, 5}) {
    EXPECT_EQ(q.GetMovieName(slot), nullptr) << slot;
    EXPECT_EQ(q.GetNumOfMovieFrames(slot), -1) << slot;
    EXPECT_EQ(q.GetNumOfColorTables(slot), -1) << slot;
    EXPECT_EQ(q.GetMovieNumOfScannerHeads(slot), -1) << slot;
  }
}

TEST_F(MovieInfo, LoadStatusIsFoundByTheExactPath) {
  const std::string path = Write("status.ild", IldaMovieOf({1, 1, 1, 1}).Bytes());
  ASSERT_EQ(q.Readmovie(path.c_str()), 0);
  EXPECT_EQ(q.GetLoadStatus(path.c_str()), 100) << "also after the load";
  std::string otherCase = path;
  otherCase.back() = 'D';
  EXPECT_EQ(q.GetLoadStatus(otherCase.c_str()), -1);
  EXPECT_EQ(q.GetLoadStatus(nullptr), -1);
}

TEST_F(MovieInfo, AnUnfinishedZpmMovieAnswersTheLoadStatusFirst) {
  auto broken = ZpmMovieOf({1, 1});
  broken.Bytes()[154 + 88 + 10] = 'Y';
  ASSERT_EQ(Load("broken.zpm", broken.Image()), 0);
  const std::string path = Write("whole.ild", IldaMovieOf({1}).Bytes());
  ASSERT_EQ(q.Readmovie(path.c_str()), 1);
  EXPECT_EQ(q.GetLoadStatus(path.c_str()), 50);
}

TEST_F(MovieInfo, StopLoadingAnswersByWhatTheSlotLastHeld) {
  ASSERT_EQ(Load("a.ild", IldaMovieOf({1}).Bytes()), 0);
  ASSERT_EQ(Load("b.zpm", ZpmMovieOf({1}).Image()), 1);
  EXPECT_TRUE(q.StopLoadingMovie(0));
  EXPECT_TRUE(q.StopLoadingMovie(1));
  ASSERT_EQ(q.DeleteMovie(1), QLN_OK);
  EXPECT_TRUE(q.StopLoadingMovie(1)) << "an empty slot that last held a ZPM movie";
  EXPECT_FALSE(q.StopLoadingMovie(3)) << "an empty slot that never held one";
  EXPECT_FALSE(q.StopLoadingMovie(7));
  EXPECT_FALSE(q.StopLoadingMovie(-1));
}

TEST_F(MovieInfo, ReadPaletteTouchesOnlyIldaColourTableZero) {
  IldaBuilder withPalette;
  withPalette.Frame3D({.totalFrames = 2}, {{1, 1, 1, 0, 0}})
      .Palette({{9, 9, 9}})
      .Frame3D({.frameNumber = 1, .totalFrames = 2}, {{2, 2, 2, 0, 0}})
      .EndHeader();
  ASSERT_EQ(Load("palettes.ild", withPalette.Bytes()), 0);
  ASSERT_EQ(Load("z.zpm", ZpmMovieOf({1}).Image()), 1);

  struct Case {
    const char *text;
    int32_t result;
    int red;
  };
  for (const Case c : {Case{"0 50 60 70\n", QLN_OK, 50}, Case{"1 5 5 5\n", QLN_PALETTE_OUT_OF_SEQUENCE, 255},
                       Case{"comment\n0 7 7 7", QLN_OK, 7}}) {
    EXPECT_EQ(q.ReadPalette(0, dir.WriteText("palette.txt", c.text).c_str()), c.result) << c.text;
    EXPECT_EQ(q.GetPoint(0, 0, 0).R, c.red) << c.text;
    EXPECT_EQ(q.GetPoint(0, 1, 0).R, 9) << "frame 1 uses the file's palette";
  }
  EXPECT_EQ(q.ReadPalette(0, dir.File("missing.txt").c_str()), QLN_PALETTE_CANNOT_OPEN);
  EXPECT_EQ(q.ReadPalette(0, nullptr), QLN_PALETTE_CANNOT_OPEN);
  EXPECT_EQ(q.GetPoint(0, 0, 0).R, 255) << "a failed read leaves the default palette";
  EXPECT_EQ(q.ReadPalette(1, "whatever"), QLN_OK) << "ZPM movies have no colour tables";
  EXPECT_EQ(q.ReadPalette(2, ""), QLN_BAD_SLOT);
  EXPECT_EQ(q.ReadPalette(9, ""), QLN_BAD_SLOT);
}

}  // namespace
}  // namespace qln::test
