#include <gtest/gtest.h>

#include <string>

#include "IldaQuestions.h"
#include "ilda/IldaMovie.h"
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
                                         StatusCase{0xC0, 255}, StatusCase{0xBF, 0}, StatusCase{0xFF, 255}));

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

TEST(IldaFrame, InitStoresTheHeaderAndCreatesConstructedPoints) {
  IldaFrame frame;
  EXPECT_STREQ(frame.GetFrameName(), "");
  EXPECT_EQ(frame.GetNumOfPoints(), 0);
  ASSERT_TRUE(frame.Init(3, "ABCDEFGHIJ", "company!", 4, 7, -1, 12));
  EXPECT_STREQ(frame.GetFrameName(), "ABCDEFGH") << "exactly 8 bytes of the name, terminated";
  EXPECT_EQ(frame.GetNumOfDimensions(), 3);
  EXPECT_EQ(frame.GetNumOfPoints(), 4);
  EXPECT_EQ(frame.GetColorTableIndex(), 12);
  for (std::uint16_t i = 0; i < 4; ++i) {
    ASSERT_NE(frame.GetPoint(i), nullptr);
    EXPECT_TRUE(frame.GetPoint(i)->IsEmpty());
  }
  EXPECT_NE(frame.GetPoint(0), frame.GetPoint(3));
}

TEST(IldaFrame, InitReplacesThePointsItHeld) {
  IldaFrame frame;
  ASSERT_TRUE(frame.Init(3, "first   ", "        ", 5, 0, 0, 0));
  frame.GetPoint(0)->Set(1, 1, 1, 0, 1);
  ASSERT_TRUE(frame.Init(2, "second\0\0", "        ", 2, 0, 0, 1));
  EXPECT_STREQ(frame.GetFrameName(), "second");
  EXPECT_EQ(frame.GetNumOfDimensions(), 2);
  EXPECT_EQ(frame.GetNumOfPoints(), 2);
  EXPECT_TRUE(frame.GetPoint(0)->IsEmpty());
}

TEST(IldaFrame, NegativeOrZeroPointsLeaveNoPoints) {
  test::ScriptedMessages messages;
  IldaFrame frame;
  ASSERT_TRUE(frame.Init(3, "frame   ", "        ", 3, 0, 0, 0));
  EXPECT_FALSE(frame.Init(3, "frame   ", "        ", -1, 0, 0, 0));
  EXPECT_EQ(frame.GetNumOfPoints(), 0);
  EXPECT_EQ(frame.GetPoint(0), nullptr);
  EXPECT_TRUE(frame.Init(3, "frame   ", "        ", 0, 0, 0, 0));
  EXPECT_EQ(frame.GetPoint(0), nullptr);
  EXPECT_EQ(messages.Count(), 2u);
}

TEST(IldaFrame, MissingPointAsksUntilAnsweredNo) {
  test::ScriptedMessages messages;
  IldaFrame frame;
  ASSERT_TRUE(frame.Init(3, "frame   ", "        ", 2, 0, 0, 0));
  messages.Answer({true, false});
  EXPECT_EQ(frame.GetPoint(2), nullptr);
  EXPECT_EQ(frame.GetPoint(65535), nullptr);
  EXPECT_EQ(frame.GetPoint(2), nullptr);
  ASSERT_EQ(messages.Count(), 2u) << "Yes keeps the messages, No silences the frame";
  const auto shown = messages.Messages();
  EXPECT_EQ(shown[0].caption, "Parsing problem");
  EXPECT_EQ(shown[0].text, kPointQuestion);
  EXPECT_EQ(shown[0].kind, QLN_MESSAGE_YES_NO);
  EXPECT_NE(frame.GetPoint(1), nullptr);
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
  EXPECT_EQ(movie.GetFrame(0)->GetPoint(0), nullptr);
  EXPECT_EQ(movie.GetFrame(1)->GetPoint(0), nullptr);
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
