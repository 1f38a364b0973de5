// SPDX-License-Identifier: MIT
#include <string>
#include <vector>

#include "interface/LibraryTest.h"

namespace qln::test {
namespace {

using Loading = LibraryTest;

TEST_F(Loading, SlotsGoLowestFirstAndASixthLoadFindsNone) {
  const auto movie = IldaMovieOf({3});
  for (int32_t expected = 0; expected < 5; ++expected) {
    EXPECT_EQ(LoadNumbered(expected, movie.Bytes()), expected);
  }
  EXPECT_EQ(Load("sixth.ild", movie.Bytes()), QLN_FAILED);

  EXPECT_EQ(q.DeleteMovie(1), QLN_OK);
  EXPECT_EQ(Load("again.ild", movie.Bytes()), 1) << "the emptied slot is the lowest";
  ASSERT_EQ(q.DeleteAllmovies(), QLN_OK);
  EXPECT_EQ(Load("after.ild", movie.Bytes()), 0);
}

TEST_F(Loading, OnlyALowerCaseZpmEndingChoosesTheZpmReader) {
  const auto zpm = ZpmMovieOf({2});
  struct Case {
    const char *name;
    bool readAsZpm;
  };
  for (const Case c :
       {Case{"show.zpm", true}, Case{"show.ZPM", false}, Case{"show.zpm.bak", false}, Case{"showzpm", true}}) {
    ASSERT_EQ(q.DeleteAllmovies(), QLN_OK);
    const int32_t slot = Load(c.name, zpm.Image());
    if (c.readAsZpm) {
      EXPECT_EQ(slot, 0) << c.name;
      EXPECT_EQ(q.GetNumOfColorTables(slot), 0) << c.name;
    } else {
      EXPECT_EQ(slot, QLN_FAILED) << c.name << " goes to the ILDA reader, which finds no ILDA section";
    }
  }
}

TEST_F(Loading, AFileWithoutAMovieLeavesNoSlotBehind) {
  const std::vector<std::uint8_t> junk{'J', 'U', 'N', 'K', 0, 0, 0, 0};
  EXPECT_EQ(Load("junk.ild", junk), QLN_FAILED);
  ASSERT_EQ(messages.Count(), 1u);
  EXPECT_EQ(messages.Messages()[0].caption, "Parsing problem");

  EXPECT_EQ(q.Readmovie(dir.File("missing.ild").c_str()), QLN_FAILED);
  EXPECT_EQ(q.Readmovie(dir.File("missing.zpm").c_str()), QLN_FAILED);
  EXPECT_EQ(Load("empty.zpm", {}), QLN_FAILED);
  EXPECT_EQ(Load("bad-magic.zpm", junk), QLN_FAILED);
  EXPECT_EQ(q.Readmovie(nullptr), QLN_FAILED);
  EXPECT_EQ(q.Previewmovie(nullptr), QLN_FAILED);
  EXPECT_EQ(messages.Count(), 1u) << "only the ILDA reader reports what it finds";

  EXPECT_EQ(Load("good.ild", IldaMovieOf({1}).Bytes()), 0) << "no failed load kept a slot";
}

// A caller's handler answers with an int: any value but 0 is Yes, and Yes
// keeps the reader asking.
TEST_F(Loading, AnyNonZeroAnswerOfTheCallersHandlerIsYes) {
  int asked = 0;
  q.SetMessageHandler(
      [](const char *, const char *, int32_t kind, void *context) -> int32_t {
        *static_cast<int *>(context) += kind == QLN_MESSAGE_YES_NO ? 1 : 0;
        return 7;
      },
      &asked);
  const std::vector<std::uint8_t> junk{'J', 'U', 'N', 'K', 0, 0, 0, 0};
  EXPECT_EQ(Load("junk.ild", junk), QLN_FAILED);
  EXPECT_EQ(Load("junk.ild", junk), QLN_FAILED);
  EXPECT_EQ(asked, 2);
}

TEST_F(Loading, AZpmFileThatBreaksOffAfterItsHeaderKeepsWhatWasRead) {
  auto movie = ZpmMovieOf({2, 2, 2});
  const std::size_t secondFrame = 154 + 88 + 2 * 10;
  movie.Bytes()[secondFrame] = 'X';

  const int32_t slot = Load("broken.zpm", movie.Image());
  ASSERT_EQ(slot, 0);
  EXPECT_EQ(q.GetNumOfMovieFrames(slot), 3);
  EXPECT_EQ(q.GetPoint(slot, 0, 1).X, 0);
  EXPECT_EQ(q.GetPoint(slot, 0, 1).Y, 1);
  EXPECT_EQ(q.GetPointsOfFrame(slot, 1), 0);
  EXPECT_EQ(q.GetLoadStatus("any name"), 33) << "a ZPM movie below 100 % answers for any name";
}

TEST_F(Loading, PreviewReadsTheFirstFrameOnly) {
  const int32_t slot = q.Previewmovie(Write("three.ild", IldaMovieOf({2, 3, 4}).Bytes()).c_str());
  ASSERT_EQ(slot, 0);
  EXPECT_EQ(q.GetNumOfMovieFrames(slot), 3);
  EXPECT_EQ(q.GetPointsOfFrame(slot, 0), 2);
  EXPECT_EQ(q.GetPointsOfFrame(slot, 1), 0);
  EXPECT_EQ(q.GetPointsOfFrame(slot, 2), 0);
}

TEST_F(Loading, PreviewOfAZpmPathIsRefusedWithAMessage) {
  const std::string path = Write("show.zpm", ZpmMovieOf({1}).Image());
  EXPECT_EQ(q.Previewmovie(path.c_str()), QLN_FAILED);
  const auto shown = messages.Messages();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].caption, "ILDA/ZPM reader");
  EXPECT_EQ(shown[0].text, "Action is not implemented in this version");
  EXPECT_EQ(shown[0].kind, QLN_MESSAGE_OK);
  EXPECT_EQ(q.GetNumOfMovieFrames(0), -1);
}

TEST_F(Loading, DeleteMovieEmptiesOnlyAnOccupiedSlot) {
  ASSERT_EQ(Load("one.ild", IldaMovieOf({1}).Bytes()), 0);
  for (const int32_t slot : {-1, 1, 4, 5, 7}) {
    EXPECT_EQ(q.DeleteMovie(slot), QLN_FAILED) << slot;
  }
  EXPECT_EQ(q.DeleteMovie(0), QLN_OK);
  EXPECT_EQ(q.DeleteMovie(0), QLN_FAILED) << "already empty";
  EXPECT_EQ(q.GetMovieName(0), nullptr);
}

}  // namespace
}  // namespace qln::test
