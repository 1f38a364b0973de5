// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "IldaQuestions.h"
#include "ilda/IldaMovie.h"
#include "support/CaseName.h"
#include "support/ScriptedMessages.h"
#include "support/StatusTesting.h"

namespace qln {
namespace {

using test::kFrameQuestion;
using test::kPointQuestion;
using test::kTableFullQuestion;

struct StatusCase {
  std::uint8_t status;
  std::uint8_t blanking;
};

void PrintTo(const StatusCase &row, std::ostream *out) { *out << "status " << +row.status; }

class PointStatus : public testing::TestWithParam<StatusCase> {};

TEST_P(PointStatus, OnlyBitSixBlanks) {
  IldaPoint point;
  EXPECT_TRUE(point.Set(-1, 2, -32768, GetParam().status, 9));
  EXPECT_EQ(point.GetBlanking(), GetParam().blanking);
  EXPECT_EQ(point.GetX(), -1);
  EXPECT_EQ(point.GetY(), 2);
  EXPECT_EQ(point.GetZ(), -32768);
  EXPECT_EQ(point.GetColorIndex(), 9);
}

INSTANTIATE_TEST_SUITE_P(Statuses, PointStatus,
                         testing::Values(StatusCase{0x00, 0}, StatusCase{0x40, 255}, StatusCase{0x80, 0},
                                         StatusCase{0xC0, 255}, StatusCase{0xBF, 0}, StatusCase{0xFF, 255}),
                         [](const testing::TestParamInfo<StatusCase> &row) {
                           return "Status" + test::NumberInName(row.param.status);
                         });

TEST(IldaPoint, EmptyOnlyWhenEveryFieldIsZero) {
  IldaPoint point;
  EXPECT_TRUE(point.IsEmpty());
  point.Set(0, 0, 0, 0x80, 0);
  EXPECT_TRUE(point.IsEmpty()) << "a visible point at the origin with colour 0 counts as empty";
  point.Set(0, 0, 32767, 0, 0);
  EXPECT_FALSE(point.IsEmpty()) << "a 2D point at the origin";
  point.Set(0, 0, 0, 0x40, 0);
  EXPECT_FALSE(point.IsEmpty()) << "blanked";
  point.Set(0, 0, 0, 0, 1);
  EXPECT_FALSE(point.IsEmpty()) << "colour 1";
  point.Set(0, 1, 0, 0, 0);
  EXPECT_FALSE(point.IsEmpty()) << "Y 1";
}

// Three records of the 3D indexed kind: big-endian fields, a status whose
// last-point bit is set on the first.
constexpr std::uint8_t k3DRecords[] = {
    0xFF, 0xFE, 0x12, 0x34, 0x80, 0x00, 0x80, 7,  // -2, 0x1234, -32768, last point, colour 7
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x40, 0,  // blanked at the origin
    0x7F, 0xFF, 0x80, 0x01, 0x00, 0x05, 0x3F, 255,
};

struct RecordCase {
  const char *name;
  IldaRecordFormat format;
  std::vector<std::uint8_t> record;
  std::int16_t x, y, z;
  std::uint8_t blanking, colorIndex;
  IldaColour colour;
};

void PrintTo(const RecordCase &c, std::ostream *out) { *out << c.name; }

class IldaRecord : public testing::TestWithParam<RecordCase> {};

TEST_P(IldaRecord, DecodesFieldsInHostOrderAndOnlyTheBlankingBit) {
  const RecordCase &c = GetParam();
  IldaFrame frame;
  ASSERT_TRUE(frame.Init(c.format, "frame   ", "        ", c.record, 1, 0, 0));
  const IldaPoint point = frame.PointAt(0);
  EXPECT_EQ(point.GetX(), c.x);
  EXPECT_EQ(point.GetY(), c.y);
  EXPECT_EQ(point.GetZ(), c.z);
  EXPECT_EQ(point.GetBlanking(), c.blanking);
  EXPECT_EQ(point.GetColorIndex(), c.colorIndex);
  EXPECT_EQ(frame.GetNumOfDimensions(), c.format.dimensions);
  EXPECT_EQ(frame.IsTrueColour(), c.format.trueColour);
  if (c.format.trueColour) {
    const IldaColour colour = *frame.OwnColourAt(0);
    EXPECT_EQ(colour.red, c.colour.red);
    EXPECT_EQ(colour.green, c.colour.green);
    EXPECT_EQ(colour.blue, c.colour.blue);
  }
}

INSTANTIATE_TEST_SUITE_P(Formats, IldaRecord,
                         testing::Values(RecordCase{"ThreeDimensionalIndexed",
                                                    k3DIndexedRecords,
                                                    {0xFF, 0xFE, 0x12, 0x34, 0x80, 0x00, 0xC0, 9},
                                                    -2,
                                                    0x1234,
                                                    -32768,
                                                    255,
                                                    9,
                                                    {}},
                                         RecordCase{"TwoDimensionalIndexed",
                                                    k2DIndexedRecords,
                                                    {0x80, 0x00, 0x00, 0x01, 0x80, 200},
                                                    -32768,
                                                    1,
                                                    32767,
                                                    0,
                                                    200,
                                                    {}},
                                         RecordCase{"ThreeDimensionalTrueColour",
                                                    k3DTrueColourRecords,
                                                    {0x00, 0x03, 0xFF, 0xFF, 0x01, 0x00, 0x40, 1, 2, 3},
                                                    3,
                                                    -1,
                                                    256,
                                                    255,
                                                    0,
                                                    {3, 2, 1}},
                                         RecordCase{"TwoDimensionalTrueColour",
                                                    k2DTrueColourRecords,
                                                    {0x01, 0x02, 0xFE, 0x00, 0xBF, 10, 20, 30},
                                                    0x0102,
                                                    -512,
                                                    32767,
                                                    0,
                                                    0,
                                                    {30, 20, 10}}),
                         test::CaseName());

TEST(IldaFrame, InitStoresTheHeaderAndTakesTheRecordsAsTheyAre) {
  IldaFrame frame;
  EXPECT_STREQ(frame.GetFrameName(), "");
  EXPECT_EQ(frame.GetNumOfPoints(), 0);
  ASSERT_TRUE(frame.Init(k3DIndexedRecords, "ABCDEFGHIJ", "company!", k3DRecords, 3, -1, 12));
  EXPECT_STREQ(frame.GetFrameName(), "ABCDEFGH") << "exactly 8 bytes of the name, terminated";
  EXPECT_STREQ(frame.GetCompanyName(), "company!");
  EXPECT_EQ(frame.GetScannerHead(), -1);
  EXPECT_EQ(frame.GetNumOfPoints(), 3);
  EXPECT_EQ(frame.GetColorTableIndex(), 12);
  EXPECT_EQ(frame.GetPoint(0)->GetX(), -2);
  EXPECT_EQ(frame.GetPoint(0)->GetBlanking(), 0) << "the last-point bit neither blanks nor ends the frame";
  EXPECT_FALSE(frame.GetPoint(1)->IsEmpty()) << "blanked";
  EXPECT_EQ(frame.GetPoint(2)->GetX(), 32767);
  EXPECT_EQ(frame.GetPoint(2)->GetZ(), 5);
  EXPECT_EQ(frame.GetPoint(2)->GetBlanking(), 0);
  EXPECT_EQ(frame.GetPoint(2)->GetColorIndex(), 255);
}

TEST(IldaFrame, InitReplacesTheRecordsItHeld) {
  IldaFrame frame;
  ASSERT_TRUE(frame.Init(k3DIndexedRecords, "first   ", "        ", k3DRecords, 3, 0, 0));
  const std::uint8_t second[] = {0, 1, 0, 2, 0, 3};
  ASSERT_TRUE(frame.Init(k2DIndexedRecords, "second\0\0", "        ", second, 1, 0, 1));
  EXPECT_STREQ(frame.GetFrameName(), "second");
  EXPECT_EQ(frame.GetNumOfDimensions(), 2);
  EXPECT_EQ(frame.GetNumOfPoints(), 1);
  EXPECT_EQ(frame.GetPoint(0)->GetX(), 1);
  EXPECT_EQ(frame.GetPoint(0)->GetColorIndex(), 3);
}

TEST(IldaFrame, NegativeZeroOrMiscountedPointsLeaveNoPoints) {
  test::ScriptedMessages messages;
  IldaFrame frame;
  const std::span<const std::uint8_t> records(k3DRecords);
  ASSERT_TRUE(frame.Init(k3DIndexedRecords, "frame   ", "        ", records, 3, 0, 0));
  EXPECT_FALSE(frame.Init(k3DIndexedRecords, "frame   ", "        ", {}, -1, 0, 0));
  EXPECT_EQ(frame.GetNumOfPoints(), 0);
  EXPECT_FALSE(frame.GetPoint(0));
  EXPECT_FALSE(frame.Init(k3DIndexedRecords, "frame   ", "        ", records.first(16), 3, 0, 0))
      << "fewer records than points";
  EXPECT_EQ(frame.GetNumOfPoints(), 0);
  EXPECT_FALSE(frame.Init(k2DIndexedRecords, "frame   ", "        ", records, 3, 0, 0)) << "records of another kind";
  EXPECT_EQ(frame.GetNumOfPoints(), 0);
  EXPECT_TRUE(frame.Init(k3DIndexedRecords, "frame   ", "        ", {}, 0, 0, 0));
  EXPECT_FALSE(frame.GetPoint(0));
  EXPECT_EQ(messages.Count(), 2u);
}

TEST(IldaFrame, TrueColourWithoutPointsIsNoTrueColourFrame) {
  IldaFrame frame;
  EXPECT_TRUE(frame.Init(k3DTrueColourRecords, "frame   ", "        ", {}, 0, 0, 0));
  EXPECT_FALSE(frame.IsTrueColour());
}

TEST(IldaFrame, MissingPointAsksUntilAnsweredNo) {
  test::ScriptedMessages messages;
  IldaFrame frame;
  ASSERT_TRUE(frame.Init(k3DIndexedRecords, "frame   ", "        ", std::span(k3DRecords).first(16), 2, 0, 0));
  messages.Answer({true, false});
  EXPECT_FALSE(frame.GetPoint(2));
  EXPECT_FALSE(frame.GetPoint(65535));
  EXPECT_FALSE(frame.GetPoint(2));
  ASSERT_EQ(messages.Count(), 2u) << "Yes keeps the messages, No silences the frame";
  const auto shown = messages.Messages();
  EXPECT_EQ(shown[0].caption, "Parsing problem");
  EXPECT_EQ(shown[0].text, kPointQuestion);
  EXPECT_EQ(shown[0].kind, QLN_MESSAGE_YES_NO);
  EXPECT_TRUE(frame.GetPoint(1));
}

TEST(IldaMovie, StartsEmpty) {
  IldaMovie movie;
  EXPECT_EQ(movie.GetNumOfFrames(), 0);
  EXPECT_EQ(movie.GetNumOfColorTables(), 0);
  EXPECT_EQ(movie.GetNumOfScannerHeads(), 0);
  EXPECT_STREQ(movie.GetMovieName(), "");
  EXPECT_EQ(movie.GetColorTable(0), nullptr);
}

TEST(IldaMovie, NameKeepsAtMost254Characters) {
  IldaMovie movie;
  movie.SetMovieName("C:\\shows\\intro.ild");
  EXPECT_STREQ(movie.GetMovieName(), "C:\\shows\\intro.ild");
  const std::string longPath(300, 'p');
  movie.SetMovieName(longPath.c_str());
  EXPECT_EQ(std::string(movie.GetMovieName()), longPath.substr(0, 254));
  movie.SetMovieName("");
  EXPECT_STREQ(movie.GetMovieName(), "");
}

TEST(IldaMovie, CreateFramesMakesEmptyFramesOrRefusesNegativeCounts) {
  IldaMovie movie;
  EXPECT_FALSE(movie.CreateFrames(-1));
  EXPECT_EQ(movie.GetNumOfFrames(), 0);
  EXPECT_TRUE(movie.CreateFrames(0));
  EXPECT_EQ(movie.GetNumOfFrames(), 0);
  ASSERT_TRUE(movie.CreateFrames(3));
  EXPECT_EQ(movie.GetNumOfFrames(), 3);
  EXPECT_EQ(movie.GetFrame(2)->GetNumOfPoints(), 0);
  EXPECT_FALSE(movie.CreateFrames(-5));
  EXPECT_EQ(movie.GetNumOfFrames(), 3) << "a refused count changes nothing";
}

// A frame's number is served in 16 bits, where 65535 is the mark of no
// point: a movie never holds a frame of that number.
TEST(IldaMovie, HoldsAtMost65535Frames) {
  IldaMovie movie;
  EXPECT_FALSE(movie.CreateFrames(65536));
  ASSERT_TRUE(movie.CreateFrames(65535, true));
  EXPECT_FALSE(movie.AddOneFrame()) << "no room for one more past the most";
  EXPECT_EQ(movie.GetNumOfFrames(), 65535);
}

// The frames added past the room made first move the frames held: each
// keeps its points, and its answer to a question.
TEST(IldaMovie, FramesAddedOneByOneKeepTheFramesBefore) {
  test::ScriptedMessages messages;
  IldaMovie movie;
  ASSERT_TRUE(movie.CreateFrames(1));
  ASSERT_TRUE(movie.GetFrame(0)->Init(k3DIndexedRecords, "first\0\0\0", "        ", k3DRecords, 3, 2, 7));
  messages.Answer({false});
  EXPECT_FALSE(movie.GetFrame(0)->GetPoint(3));
  for (std::int32_t frames = 2; frames <= 65535; ++frames) {
    ASSERT_TRUE(movie.AddOneFrame()) << frames;
  }
  EXPECT_FALSE(movie.AddOneFrame());
  ASSERT_EQ(movie.GetNumOfFrames(), 65535);
  const IldaFrame &first = *movie.GetFrame(0);
  EXPECT_STREQ(first.GetFrameName(), "first");
  EXPECT_EQ(first.GetScannerHead(), 2);
  EXPECT_EQ(first.GetColorTableIndex(), 7);
  ASSERT_EQ(first.GetNumOfPoints(), 3);
  EXPECT_EQ(first.PointAt(2).GetX(), 32767);
  EXPECT_FALSE(movie.GetFrame(0)->GetPoint(3));
  EXPECT_EQ(messages.Count(), 1u) << "the frame answered No before it moved";
  EXPECT_EQ(movie.GetFrame(65534)->GetNumOfPoints(), 0);
}

TEST(IldaMovie, OutOfRangeFrameAsksAndGivesTheLastFrame) {
  test::ScriptedMessages messages;
  IldaMovie movie;
  ASSERT_TRUE(movie.CreateFrames(3));
  IldaFrame *last = movie.GetFrame(2);
  EXPECT_EQ(messages.Count(), 0u);
  EXPECT_EQ(movie.GetFrame(3), last);
  EXPECT_EQ(movie.GetFrame(-1), last);
  ASSERT_EQ(messages.Count(), 2u);
  EXPECT_EQ(messages.Messages()[1].caption, "Parsing problem");
  EXPECT_EQ(messages.Messages()[1].text, kFrameQuestion);
  EXPECT_EQ(messages.Messages()[1].kind, QLN_MESSAGE_YES_NO);
}

TEST(IldaMovie, NoSilencesTheMovieButNotItsFrames) {
  test::ScriptedMessages messages;
  IldaMovie movie;
  ASSERT_TRUE(movie.CreateFrames(2));
  messages.Answer({false});
  EXPECT_EQ(movie.GetFrame(5), movie.GetFrame(1));
  EXPECT_EQ(movie.GetFrame(-7), movie.GetFrame(1));
  EXPECT_EQ(messages.Count(), 1u);
  EXPECT_FALSE(movie.GetFrame(0)->GetPoint(0));
  EXPECT_FALSE(movie.GetFrame(1)->GetPoint(0));
  ASSERT_EQ(messages.Count(), 3u) << "each frame still asks for itself";
  EXPECT_EQ(messages.Messages()[2].text, kPointQuestion);
}

TEST(IldaMovie, FrameOfAMovieWithoutFramesIsNoneAfterTheMessage) {
  test::ScriptedMessages messages;
  IldaMovie movie;
  EXPECT_EQ(movie.GetFrame(0), nullptr);
  ASSERT_TRUE(movie.CreateFrames(0));
  EXPECT_EQ(movie.GetFrame(0), nullptr);
  EXPECT_EQ(messages.Count(), 2u);
}

TEST(IldaMovie, ColorTablesCountUpTo255ThenRefuse) {
  test::ScriptedMessages messages;
  IldaMovie movie;
  for (int expected = 1; expected <= 255; ++expected) {
    const Expected<int> added = movie.AddColorTable();
    ASSERT_TRUE(added);
    ASSERT_EQ(*added, expected);
  }
  EXPECT_EQ(messages.Count(), 0u);
  const Expected<int> refused = movie.AddColorTable();
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), Cause::TooManyColorTables);
  EXPECT_EQ(movie.GetNumOfColorTables(), 255);
  ASSERT_EQ(messages.Count(), 1u);
  EXPECT_EQ(messages.Messages()[0].text, kTableFullQuestion);
  EXPECT_EQ(messages.Messages()[0].caption, "Parsing problem");
  EXPECT_EQ(movie.GetColorTable(255), nullptr);
  EXPECT_NE(movie.GetColorTable(254), nullptr);
}

TEST(IldaMovie, ColorTableIndexUsesItsLowEightBits) {
  IldaMovie movie;
  ASSERT_TRUE(movie.AddColorTable());
  ASSERT_TRUE(movie.AddColorTable());
  EXPECT_NE(movie.GetColorTable(0), movie.GetColorTable(1));
  EXPECT_EQ(movie.GetColorTable(2), nullptr);
  EXPECT_EQ(movie.GetColorTable(256), movie.GetColorTable(0));
  EXPECT_EQ(movie.GetColorTable(257), movie.GetColorTable(1));
  EXPECT_EQ(movie.GetColorTable(-255), movie.GetColorTable(1));
}

}  // namespace
}  // namespace qln
