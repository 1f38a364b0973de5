// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cstring>
#include <span>
#include <string>

#include "interface/LibraryTest.h"

namespace qln::test {
namespace {

using ReadOptions = LibraryTest;

void ExpectPoint(const MoviePoint &p, int x, int y, int z, int blanking, int r, int g, int b, int frame) {
  EXPECT_EQ(p.X, x);
  EXPECT_EQ(p.Y, y);
  EXPECT_EQ(p.Z, z);
  EXPECT_EQ(p.Blanking, blanking);
  EXPECT_EQ(p.R, r);
  EXPECT_EQ(p.G, g);
  EXPECT_EQ(p.B, b);
  EXPECT_EQ(p.FrameNr, frame);
}

// A palette before the frames, which true-colour points must not take; in
// frame 0 an all-zero point (absent) and a black visible point at the
// origin with colour (1, 0, 0), which is not all zero.
IldaBuilder TrueColourMovie() {
  IldaBuilder movie;
  movie.Palette({{90, 91, 92}});
  movie.Frame3DTrueColour({.frameNumber = 0, .totalFrames = 2},
                          {{-5, 6, 7, 0x40, 200, 100, 50}, {0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 1, 0, 0}});
  movie.Frame2DTrueColour({.frameNumber = 1, .totalFrames = 2}, {{0, 0, 0, 0, 0, 0, 0}});
  movie.EndHeader();
  return movie;
}

TEST_F(ReadOptions, EachCallGivesTheOptionsBeforeAndAnUnknownBitChangesNothing) {
  EXPECT_EQ(q.SetReadOptions(QLN_READ_TRUE_COLOR), 0);
  EXPECT_EQ(q.SetReadOptions(kEveryReadOption), QLN_READ_TRUE_COLOR);
  for (const int32_t unknown : {16, 32 | QLN_READ_TRUE_COLOR, -1, INT32_MIN}) {
    EXPECT_EQ(q.SetReadOptions(unknown), QLN_FAILED) << unknown;
  }
  EXPECT_EQ(q.SetReadOptions(0), kEveryReadOption);
  EXPECT_EQ(q.SetReadOptions(0), 0);
}

// Its rules are the library's own: the bit is taken, answered back, and a
// file cut short reads the same with it and without.
TEST_F(ReadOptions, TheMendedRulesBitChangesNothing) {
  IldaBuilder movie;
  movie.Frame3D({.frameNumber = 0, .totalFrames = 1}, {{1, 2, 3, 0, 4}, {5, 6, 7, 0, 8}});
  const std::span<const std::uint8_t> cut = movie.BytesWithout(1);
  for (const int32_t options : {0, int32_t{QLN_READ_MENDED_RULES}}) {
    SCOPED_TRACE(options);
    ASSERT_GE(q.SetReadOptions(options), 0);
    const int32_t slot = Load("cut.ild", cut);
    ASSERT_GE(slot, 0);
    EXPECT_EQ(q.GetPointsOfFrame(slot, 0), 1);
    EXPECT_STREQ(q.GetLastError(), "the file ends inside frame 0 of 1");
    ASSERT_EQ(q.DeleteAllmovies(), QLN_OK);
  }
  EXPECT_EQ(q.SetReadOptions(0), QLN_READ_MENDED_RULES);
}

TEST_F(ReadOptions, TrueColourPointsAreServedAsStored) {
  ASSERT_EQ(q.SetReadOptions(QLN_READ_TRUE_COLOR), 0);
  const std::string path = Write("colour.ild", TrueColourMovie().Bytes());
  const int32_t slot = q.Readmovie(path.c_str());
  ASSERT_EQ(slot, 0);
  EXPECT_EQ(q.GetNumOfDimensions(slot, 0), 3);
  EXPECT_EQ(q.GetNumOfDimensions(slot, 1), 2);
  EXPECT_EQ(q.GetPointsOfFrame(slot, 0), 3);
  ExpectPoint(q.GetPoint(slot, 0, 0), -5, 6, 7, 255, 200, 100, 50, 0);
  EXPECT_TRUE(IsNoPoint(q.GetPoint(slot, 0, 1))) << "all zero counts as absent";
  ExpectPoint(q.GetPoint(slot, 0, 2), 0, 0, 0, 0, 1, 0, 0, 0);
  // A 2D point is never all zero: its Z is 32767.
  ExpectPoint(q.GetPoint(slot, 1, 0), 0, 0, 32767, 0, 0, 0, 0, 1);

  // Neither the palette sections nor a palette file colour them.
  const std::string palette = "0 9 9 9\n1 9 9 9\n";
  const std::string palettePath = dir.WriteText("grey.txt", palette);
  ASSERT_EQ(q.ReadPalette(slot, palettePath.c_str()), QLN_OK);
  ASSERT_TRUE(q.RewindMovie(slot));
  ExpectPoint(q.FetchNextMoviePoint(slot), -5, 6, 7, 255, 200, 100, 50, 0);

  const std::string copy = dir.File("colour.zpm");
  ASSERT_EQ(q.SaveAsZPM(slot, copy.c_str()), QLN_OK);
  const int32_t zpm = q.Readmovie(copy.c_str());
  ASSERT_GE(zpm, 0);
  ExpectPoint(q.GetPoint(zpm, 0, 0), -5, 6, 7, 255, 200, 100, 50, 0);
  EXPECT_EQ(messages.Count(), 0u);
}

// A true-colour table before an indexed frame: its colours are served as
// stored, palettes leave them alone, a point whose place, blanking and
// table colour are all zero is absent whatever its index, the points past
// the table keep their colour table's, and the frame is saved in format 4.
TEST_F(ReadOptions, ATrueColourTableColoursTheFrameAfterIt) {
  ASSERT_EQ(q.SetReadOptions(QLN_READ_TRUE_COLOR), 0);
  IldaBuilder movie;
  movie.TrueColourTable({{200, 100, 50}, {0, 0, 0}});
  movie.Frame3D({.totalFrames = 2}, {{-5, 6, 7, 0x40, 3}, {0, 0, 0, 0, 9}, {1, 1, 1, 0, 1}});
  movie.Frame2D({.frameNumber = 1, .totalFrames = 2}, {{1, 1, 0, 0, 1}});
  movie.EndHeader();
  const int32_t slot = Load("table.ild", movie.Bytes());
  ASSERT_EQ(slot, 0);
  EXPECT_STREQ(q.GetLastError(), "frame 0 has 3 points and its true-colour table 2 colours");
  EXPECT_EQ(q.GetFrameFormat(slot, 0), QLN_FRAME_ILDA_3D_COLOR_TABLE);
  EXPECT_EQ(q.GetFrameFormat(slot, 1), QLN_FRAME_ILDA_2D);
  EXPECT_EQ(q.GetNumOfDimensions(slot, 0), 3);

  const std::string palettePath = dir.WriteText("grey.txt", "0 9 9 9\n1 8 8 8\n");
  ASSERT_EQ(q.ReadPalette(slot, palettePath.c_str()), QLN_OK);
  ExpectPoint(q.GetPoint(slot, 0, 0), -5, 6, 7, 255, 200, 100, 50, 0);
  EXPECT_TRUE(IsNoPoint(q.GetPoint(slot, 0, 1)));
  ExpectPoint(q.GetPoint(slot, 0, 2), 1, 1, 1, 0, 8, 8, 8, 0);
  ExpectPoint(q.GetPoint(slot, 1, 0), 1, 1, 32767, 0, 8, 8, 8, 1);

  const std::string copy = dir.File("copy.ild");
  ASSERT_EQ(q.SaveAsIlda(slot, copy.c_str(), -1), QLN_OK);
  const int32_t back = q.Readmovie(copy.c_str());
  ASSERT_EQ(back, 1);
  EXPECT_EQ(q.GetFrameFormat(back, 0), QLN_FRAME_ILDA_3D_TRUE_COLOR);
  for (int32_t point = 0; point < 3; ++point) {
    const MoviePoint source = q.GetPoint(slot, 0, point);
    const MoviePoint read = q.GetPoint(back, 0, point);
    EXPECT_EQ(std::memcmp(&source, &read, sizeof source), 0) << "point " << point;
  }
}

// Unsigned counts: frames past 32767 are served, their points numbering
// their frame in 16 bits.
TEST_F(ReadOptions, FullCountsServeFramesPast32767) {
  IldaBuilder movie;
  const auto number = [](int n) { return static_cast<std::int16_t>(static_cast<std::uint16_t>(n)); };
  movie.Frame3D({.frameNumber = 0, .totalFrames = number(40001)}, {{1, 2, 3, 0, 1}});
  movie.Frame3D({.frameNumber = number(40000), .totalFrames = number(40001)}, {{4, 5, 6, 0, 1}});
  movie.EndHeader();
  EXPECT_EQ(Load("long.ild", movie.Bytes()), QLN_NO_MEMORY) << "signed, the total is negative";
  EXPECT_STREQ(q.GetLastError(), "the first frame header declares -25535 frames");

  ASSERT_EQ(q.SetReadOptions(QLN_READ_FULL_COUNTS), 0);
  const int32_t slot = Load("long.ild", movie.Bytes());
  ASSERT_EQ(slot, 0);
  EXPECT_EQ(q.GetNumOfMovieFrames(slot), 40001);
  EXPECT_EQ(q.GetFrameFormat(slot, 39999), -1);
  const MoviePoint last = q.GetPoint(slot, 40000, 0);
  EXPECT_EQ(last.X, 4);
  EXPECT_EQ(last.FrameNr, static_cast<std::int16_t>(40000 - 65536));
}

TEST_F(ReadOptions, WithoutTheOptionATrueColourFileReadsAsItAlwaysDid) {
  IldaBuilder movie;
  movie.Frame2DTrueColour({.totalFrames = 1}, {{1, 2, 0, 0, 3, 4, 5}}).EndHeader();
  EXPECT_EQ(Load("colour.ild", movie.Bytes()), QLN_FAILED);
  ASSERT_EQ(messages.Count(), 1u);
  EXPECT_EQ(messages.Messages()[0].text,
            "Error:Reading a unknown Format code (2D,3D or color table expected), please check fileformat.\n"
            "Do you want error messages from the ReadIlda object in the future?");
  EXPECT_STREQ(q.GetLastError(), "a section of format 5 at byte 0 cannot be read (true colour is off)");
}

// The handler runs inside the load: options changed there are for the
// next load, not this one.
TEST_F(ReadOptions, ALoadInProgressKeepsTheOptionsItStartedWith) {
  IldaBuilder movie;
  movie.Frame2DTrueColour({.frameNumber = 0, .totalFrames = 2}, {{1, 2, 0, 0, 3, 4, 5}});
  movie.Frame2DTrueColour({.frameNumber = 7, .totalFrames = 2}, {{6, 7, 0, 0, 8, 9, 10}});
  movie.Frame2DTrueColour({.frameNumber = 1, .totalFrames = 2}, {{11, 12, 0, 0, 13, 14, 15}});
  movie.EndHeader();
  const std::string path = Write("colour.ild", movie.Bytes());
  ASSERT_EQ(q.SetReadOptions(QLN_READ_TRUE_COLOR), 0);

  static const Quillon *library = nullptr;
  library = &q;
  q.SetMessageHandler(
      [](const char *, const char *, int32_t, void *) -> int32_t {
        library->SetReadOptions(0);
        return 0;
      },
      nullptr);
  const int32_t slot = q.Readmovie(path.c_str());
  q.SetMessageHandler(nullptr, nullptr);
  ASSERT_EQ(slot, 0);
  ExpectPoint(q.GetPoint(slot, 1, 0), 11, 12, 32767, 0, 13, 14, 15, 1);
  EXPECT_EQ(q.SetReadOptions(0), 0) << "the handler did change the options";
}

TEST_F(ReadOptions, ZpmSuffixInAnyCaseOnlyWithItsOption) {
  const auto zpm = ZpmMovieOf({2});
  for (const char *name : {"STAR.ZPM", "a.Zpm"}) {
    SCOPED_TRACE(name);
    const std::string path = Write(name, zpm.Image());
    ASSERT_EQ(q.SetReadOptions(0), 0);
    EXPECT_EQ(q.Readmovie(path.c_str()), QLN_FAILED) << "read as ILDA";
    messages.Forget();

    ASSERT_EQ(q.SetReadOptions(QLN_READ_ZPM_SUFFIX_ANY_CASE), 0);
    const int32_t slot = q.Readmovie(path.c_str());
    ASSERT_GE(slot, 0);
    EXPECT_EQ(q.GetNumOfMovieFrames(slot), 1);
    EXPECT_EQ(q.GetNumOfColorTables(slot), 0) << "a ZPM movie";
    EXPECT_EQ(q.Previewmovie(path.c_str()), QLN_FAILED);
    ASSERT_EQ(messages.Count(), 1u);
    EXPECT_EQ(messages.Messages()[0].text, "Action is not implemented in this version");
    messages.Forget();
    ASSERT_EQ(q.DeleteMovie(slot), QLN_OK);
    ASSERT_EQ(q.SetReadOptions(0), QLN_READ_ZPM_SUFFIX_ANY_CASE);
  }
}

}  // namespace
}  // namespace qln::test
