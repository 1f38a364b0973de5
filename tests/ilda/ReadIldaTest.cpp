// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ColourTesting.h"
#include "IldaQuestions.h"
#include "IldaTesting.h"
#include "PauseRecorder.h"
#include "fixtures/IldaBuilder.h"
#include "ilda/ReadIlda.h"
#include "support/CaseName.h"
#include "support/ScriptedMessages.h"
#include "support/StatusTesting.h"

namespace qln {
namespace {

using test::Failed;
using test::IldaBuilder;
using test::kFrameQuestion;
using test::kNotIldaQuestion;
using test::kOk;
using test::kTableFullQuestion;
using test::NewMovie;

void ExpectTestPoints(IldaFrame &frame, int f, int count) {
  ASSERT_EQ(frame.GetNumOfPoints(), count);
  for (int j = 0; j < count; ++j) {
    const IldaBuilder::Point expected = test::TestPoint(f, j);
    const IldaPoint point = frame.PointAt(static_cast<std::size_t>(j));
    EXPECT_EQ(point.GetX(), expected.x) << "point " << j;
    EXPECT_EQ(point.GetY(), expected.y) << "point " << j;
    EXPECT_EQ(point.GetZ(), expected.z) << "point " << j;
    EXPECT_EQ(point.GetBlanking(), 0) << "point " << j;
    EXPECT_EQ(point.GetColorIndex(), expected.colorIndex) << "point " << j;
  }
}

class ReadSections : public testing::Test {
 protected:
  Status Read(const IldaBuilder &file, std::int32_t readingPriority = 0, bool previewOnly = false) {
    return test::ReadSections(reader, file.Bytes(), *movie, readingPriority, previewOnly);
  }

  test::ScriptedMessages messages;
  ReadIlda reader;
  std::unique_ptr<test::SteeredMovie> movie = NewMovie();
};

TEST_F(ReadSections, ThreeDimensionalFramesWithEndHeader) {
  IldaBuilder file;
  test::AddTestFrames(file, 3, 4).EndHeader();

  EXPECT_EQ(Read(file), kOk);
  ASSERT_EQ(movie->GetNumOfFrames(), 3);
  for (int f = 0; f < 3; ++f) {
    IldaFrame &frame = *movie->GetFrame(f);
    EXPECT_EQ(frame.GetNumOfDimensions(), 3);
    EXPECT_EQ(frame.GetColorTableIndex(), 0);
    EXPECT_STREQ(frame.GetFrameName(), "frame");
    ExpectTestPoints(frame, f, 4);
  }
  EXPECT_EQ(movie->load.Percent(), 100);
  EXPECT_EQ(movie->GetNumOfScannerHeads(), 1);
  EXPECT_EQ(movie->GetNumOfColorTables(), 1);
  EXPECT_EQ(messages.Count(), 0u);
}

TEST_F(ReadSections, TwoDimensionalFrameGetsGreatestDepth) {
  IldaBuilder file;
  file.Frame2D({.totalFrames = 1}, {{-5, 6, 0, 0x40, 3}, {0x7F00, -0x7F00, 0, 0x80, 255}}).EndHeader();

  EXPECT_EQ(Read(file), kOk);
  IldaFrame &frame = *movie->GetFrame(0);
  EXPECT_EQ(frame.GetNumOfDimensions(), 2);
  ASSERT_EQ(frame.GetNumOfPoints(), 2);
  const IldaPoint first = frame.PointAt(0);
  const IldaPoint second = frame.PointAt(1);
  EXPECT_EQ(first.GetX(), -5);
  EXPECT_EQ(first.GetY(), 6);
  EXPECT_EQ(first.GetZ(), 32767);
  EXPECT_EQ(first.GetBlanking(), 255);
  EXPECT_EQ(first.GetColorIndex(), 3);
  EXPECT_EQ(second.GetX(), 0x7F00);
  EXPECT_EQ(second.GetY(), -0x7F00);
  EXPECT_EQ(second.GetZ(), 32767);
  EXPECT_EQ(second.GetBlanking(), 0);
  EXPECT_EQ(second.GetColorIndex(), 255);
}

TEST_F(ReadSections, LastPointBitDoesNotEndTheFrame) {
  IldaBuilder file;
  file.Frame3D({}, {{1, 1, 1, 0x00, 1}, {2, 2, 2, 0x80, 2}, {3, 3, 3, 0xC0, 3}, {4, 4, 4, 0x3F, 4}}).EndHeader();

  EXPECT_EQ(Read(file), kOk);
  IldaFrame &frame = *movie->GetFrame(0);
  ASSERT_EQ(frame.GetNumOfPoints(), 4);
  EXPECT_EQ(frame.GetPoint(1)->GetBlanking(), 0);
  EXPECT_EQ(frame.GetPoint(2)->GetBlanking(), 255);
  EXPECT_EQ(frame.GetPoint(3)->GetBlanking(), 0);
  EXPECT_EQ(frame.GetPoint(3)->GetX(), 4);
}

TEST_F(ReadSections, FrameNamesAreCopiedAsEightBytes) {
  IldaBuilder file;
  file.Frame3D({.name = "ABCDEFGH", .company = "COMPANY1"}, test::TestPoints(0, 1)).EndHeader();
  EXPECT_EQ(Read(file), kOk);
  EXPECT_STREQ(movie->GetFrame(0)->GetFrameName(), "ABCDEFGH");
}

TEST_F(ReadSections, PreviewReadsUpToTheFirstFrame) {
  IldaBuilder file;
  file.Palette({{1, 2, 3}});
  test::AddTestFrames(file, 3, 2).EndHeader();

  EXPECT_EQ(Read(file, 0, true), kOk);
  ASSERT_EQ(movie->GetNumOfFrames(), 3);
  ExpectTestPoints(*movie->GetFrame(0), 0, 2);
  EXPECT_EQ(movie->GetFrame(1)->GetNumOfPoints(), 0);
  EXPECT_EQ(movie->GetFrame(2)->GetNumOfPoints(), 0);
  EXPECT_EQ(movie->GetNumOfColorTables(), 2) << "a palette before the first frame is read";
  EXPECT_EQ(movie->load.Percent(), 0);
}

TEST_F(ReadSections, FirstFrameNumberIsIndexZero) {
  IldaBuilder file;
  test::AddTestFrames(file, 3, 1, 1).EndHeader();

  EXPECT_EQ(Read(file), kOk);
  for (int f = 0; f < 3; ++f) {
    ExpectTestPoints(*movie->GetFrame(f), f, 1);
  }
}

TEST_F(ReadSections, FrameNumberBeyondTheTotalGoesToTheLastFrameAskingForEveryPoint) {
  IldaBuilder file;
  test::AddTestFrames(file, 2, 1);
  file.Frame3D({.frameNumber = 9, .totalFrames = 2}, test::TestPoints(9, 3)).EndHeader();

  EXPECT_EQ(Read(file), kOk);
  ExpectTestPoints(*movie->GetFrame(1), 9, 3);
  ExpectTestPoints(*movie->GetFrame(0), 0, 1);
  ASSERT_EQ(messages.Count(), 4u) << "once for the header, once for each of the 3 points";
  EXPECT_EQ(messages.Messages()[3].text, kFrameQuestion);
}

TEST_F(ReadSections, FrameNumberBelowTheFirstAsksUntilSilenced) {
  IldaBuilder file;
  test::AddTestFrames(file, 2, 1, 5);
  file.Frame3D({.frameNumber = 3, .totalFrames = 2}, test::TestPoints(3, 3)).EndHeader();
  messages.Answer({true, false});

  EXPECT_EQ(Read(file), kOk);
  EXPECT_EQ(messages.Count(), 2u);
  ExpectTestPoints(*movie->GetFrame(1), 3, 3);
}

TEST_F(ReadSections, RepeatedFrameNumberKeepsTheNewerPoints) {
  IldaBuilder file;
  file.Frame3D({.totalFrames = 2}, test::TestPoints(0, 5));
  file.Frame2D({.totalFrames = 2}, {{7, 8, 0, 0, 1}});
  file.EndHeader();

  EXPECT_EQ(Read(file), kOk);
  IldaFrame &frame = *movie->GetFrame(0);
  EXPECT_EQ(frame.GetNumOfDimensions(), 2);
  ASSERT_EQ(frame.GetNumOfPoints(), 1);
  EXPECT_EQ(frame.GetPoint(0)->GetX(), 7);
  EXPECT_EQ(movie->GetFrame(1)->GetNumOfPoints(), 0);
}

TEST_F(ReadSections, PaletteBeforeTheFirstFrameColoursEveryFrame) {
  IldaBuilder file;
  file.Palette({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}});
  test::AddTestFrames(file, 2, 1).EndHeader();

  EXPECT_EQ(Read(file), kOk);
  ASSERT_EQ(movie->GetNumOfColorTables(), 2);
  const ColorTable &table = *movie->GetColorTable(1);
  EXPECT_EQ(test::ColourOf(table.GetEntry(0)), (test::Rgb{1, 2, 3}));
  EXPECT_EQ(test::ColourOf(table.GetEntry(2)), (test::Rgb{7, 8, 9}));
  EXPECT_EQ(test::ColourOf(table.GetEntry(3)), (test::Rgb{0, 0, 0})) << "entries the file does not list";
  EXPECT_EQ(test::FirstNonDefaultEntry(*movie->GetColorTable(0)), -1);
  EXPECT_EQ(movie->GetFrame(0)->GetColorTableIndex(), 1);
  EXPECT_EQ(movie->GetFrame(1)->GetColorTableIndex(), 1);
}

TEST_F(ReadSections, PaletteBetweenFramesColoursTheLaterFrames) {
  IldaBuilder file;
  file.Frame3D({.frameNumber = 0, .totalFrames = 3}, test::TestPoints(0, 1));
  file.Palette({{1, 2, 3}});
  file.Frame3D({.frameNumber = 1, .totalFrames = 3}, test::TestPoints(1, 1));
  file.Frame3D({.frameNumber = 2, .totalFrames = 3}, test::TestPoints(2, 1));
  file.EndHeader();

  EXPECT_EQ(Read(file), kOk);
  EXPECT_EQ(movie->GetFrame(0)->GetColorTableIndex(), 0);
  EXPECT_EQ(movie->GetFrame(1)->GetColorTableIndex(), 1);
  EXPECT_EQ(movie->GetFrame(2)->GetColorTableIndex(), 1);
  // The table a frame's points are coloured from is the one its index names.
  EXPECT_EQ(&movie->GetFrame(0)->Colours(), movie->GetColorTable(0));
  EXPECT_EQ(&movie->GetFrame(2)->Colours(), movie->GetColorTable(1));
}

TEST_F(ReadSections, ColoursBeyond256WrapOntoTheSameTable) {
  std::vector<IldaBuilder::Rgb> colours;
  for (int k = 0; k < 300; ++k) {
    colours.push_back({static_cast<std::uint8_t>(k), static_cast<std::uint8_t>(k / 256), 9});
  }
  IldaBuilder file;
  file.Palette(colours);
  test::AddTestFrames(file, 1, 1).EndHeader();

  EXPECT_EQ(Read(file), kOk);
  ASSERT_EQ(movie->GetNumOfColorTables(), 2);
  const ColorTable &table = *movie->GetColorTable(1);
  EXPECT_EQ(test::ColourOf(table.GetEntry(0)), (test::Rgb{0, 1, 9})) << "colour 256";
  EXPECT_EQ(test::ColourOf(table.GetEntry(43)), (test::Rgb{43, 1, 9})) << "colour 299";
  EXPECT_EQ(test::ColourOf(table.GetEntry(44)), (test::Rgb{44, 0, 9})) << "colour 44";
  EXPECT_EQ(test::ColourOf(table.GetEntry(255)), (test::Rgb{255, 0, 9}));
}

TEST_F(ReadSections, TheTwoHundredFiftySixthTableFailsTheRead) {
  IldaBuilder file;
  for (int i = 0; i < 255; ++i) {
    file.Palette({});
  }
  test::AddTestFrames(file, 1, 1).EndHeader();

  EXPECT_EQ(Read(file), Failed(Cause::TooManyColorTables));
  EXPECT_EQ(movie->GetNumOfColorTables(), 255);
  ASSERT_EQ(messages.Count(), 1u);
  EXPECT_EQ(messages.Messages()[0].text, kTableFullQuestion);
}

struct ScannerHeadCase {
  const char *name;
  std::vector<std::int8_t> frameHeads;
  std::int8_t endHead;
  std::int32_t expected;
};

void PrintTo(const ScannerHeadCase &row, std::ostream *out) { *out << row.name; }

class ScannerHeads : public testing::TestWithParam<ScannerHeadCase> {};

TEST_P(ScannerHeads, CountIsTheHighestHeadPlusOne) {
  const ScannerHeadCase &c = GetParam();
  IldaBuilder file;
  for (std::size_t f = 0; f < c.frameHeads.size(); ++f) {
    file.Frame3D({.frameNumber = static_cast<std::int16_t>(f),
                  .totalFrames = static_cast<std::int16_t>(c.frameHeads.size()),
                  .scannerHead = c.frameHeads[f]},
                 test::TestPoints(0, 1));
  }
  file.EndHeader(c.endHead);
  ReadIlda reader;
  auto movie = NewMovie();
  EXPECT_EQ(test::ReadSections(reader, file.Bytes(), *movie, 0), kOk);
  EXPECT_EQ(movie->GetNumOfScannerHeads(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, ScannerHeads,
                         testing::Values(ScannerHeadCase{"AllZero", {0, 0}, 0, 1},
                                         ScannerHeadCase{"HighestOfTheFrames", {2, 0, 1}, 0, 3},
                                         ScannerHeadCase{"EndHeaderCountsToo", {0}, 3, 4},
                                         ScannerHeadCase{"NegativeHeadAddsNone", {-1}, -128, 0}),
                         test::CaseName());

TEST_F(ReadSections, LoadStatusDividesFirstAndRefusesValuesAbove100) {
  IldaBuilder file;
  test::AddTestFrames(file, 3, 1).EndHeader();
  std::vector<std::int32_t> seen;
  test::PauseRecorder pauses([&](int) { seen.push_back(movie->load.Percent()); });

  EXPECT_EQ(Read(file, 1), kOk);
  // Each pause sees what the sections before it left: none computed in the
  // first (no frames yet), then 2/3 and 3/3; the end header's 133 is refused.
  EXPECT_EQ(seen, (std::vector<std::int32_t>{0, 66, 100}));
  EXPECT_EQ(movie->load.Percent(), 100);
}

TEST_F(ReadSections, SingleFrameMovieKeepsLoadStatusZero) {
  IldaBuilder file;
  test::AddTestFrames(file, 1, 1).EndHeader();
  EXPECT_EQ(Read(file), kOk);
  EXPECT_EQ(movie->load.Percent(), 0);
}

TEST_F(ReadSections, SectionCountWrapsAtSixteenBitsAndTruncates) {
  // One frame of a declared 100, then sections with an unknown format code
  // (8 bytes each) until the end header is section 65536 + 29: its count
  // reads as 29, and 29 / 100 * 100 truncates to 28.
  IldaBuilder file;
  file.Frame3D({.totalFrames = 100}, test::TestPoints(0, 1));
  for (int section = 2; section < 65536 + 29; ++section) {
    file.SectionStart(5);
  }
  file.EndHeader();

  EXPECT_EQ(Read(file), kOk);
  EXPECT_EQ(movie->load.Percent(), 28);
}

struct PriorityCase {
  std::int32_t readingPriority;
  int sections;
  int pauses;
};

void PrintTo(const PriorityCase &c, std::ostream *os) {
  *os << "priority " << c.readingPriority << ", " << c.sections << " sections";
}

class ReadingPriority : public testing::TestWithParam<PriorityCase> {};

TEST_P(ReadingPriority, PausesBeforeEveryPthPlusOneSection) {
  const PriorityCase &c = GetParam();
  IldaBuilder file;
  test::AddTestFrames(file, c.sections - 1, 1).EndHeader();
  test::PauseRecorder pauses;
  ReadIlda reader;
  auto movie = NewMovie();
  EXPECT_EQ(test::ReadSections(reader, file.Bytes(), *movie, c.readingPriority), kOk);
  EXPECT_EQ(pauses.Count(), c.pauses);
}

INSTANTIATE_TEST_SUITE_P(Cases, ReadingPriority,
                         testing::Values(PriorityCase{0, 6, 0}, PriorityCase{1, 2, 1}, PriorityCase{1, 6, 5},
                                         PriorityCase{3, 3, 0}, PriorityCase{3, 4, 1}, PriorityCase{3, 6, 1},
                                         PriorityCase{3, 7, 2}, PriorityCase{3, 10, 3}),
                         [](const testing::TestParamInfo<PriorityCase> &row) {
                           return "Priority" + test::NumberInName(row.param.readingPriority) + "Sections" +
                                  test::NumberInName(row.param.sections);
                         });

TEST_F(ReadSections, ClearedKeepLoadingEndsTheReadAfterTheCurrentFrame) {
  IldaBuilder file;
  test::AddTestFrames(file, 10, 2).EndHeader();
  // With priority 1 pause n comes just before section n + 1, which holds
  // frame n: clearing the flag there lets that frame finish.
  test::PauseRecorder pauses([&](int pause) {
    if (pause == 5) {
      movie->load.Stop();
    }
  });

  EXPECT_EQ(Read(file, 1), kOk);
  for (int f = 0; f <= 5; ++f) {
    ExpectTestPoints(*movie->GetFrame(f), f, 2);
  }
  for (int f = 6; f < 10; ++f) {
    EXPECT_EQ(movie->GetFrame(f)->GetNumOfPoints(), 0) << "frame " << f;
  }
  EXPECT_EQ(pauses.Count(), 5);
}

TEST_F(ReadSections, ReadStoppedBeforeItBeginsHasNoFrames) {
  IldaBuilder file;
  test::AddTestFrames(file, 2, 1).EndHeader();
  movie->load.Stop();
  EXPECT_EQ(Read(file), Failed(Cause::NothingRead));
  EXPECT_EQ(movie->GetNumOfFrames(), 0);
}

TEST_F(ReadSections, UnknownFormatCodeTakesItsNextEightBytesAsASection) {
  IldaBuilder file;
  file.Frame3D({.frameNumber = 0, .totalFrames = 3}, test::TestPoints(0, 1));
  file.Frame3D({.frameNumber = 1, .totalFrames = 3}, test::TestPoints(1, 1));
  file.SectionStart(4);
  file.Frame3D({.frameNumber = 2, .totalFrames = 3}, test::TestPoints(2, 1)).EndHeader();

  EXPECT_EQ(Read(file), kOk);
  ExpectTestPoints(*movie->GetFrame(2), 2, 1);
  EXPECT_EQ(messages.Count(), 0u);
}

TEST_F(ReadSections, UnknownFormatCodeFollowedByOtherBytesEndsTheRead) {
  IldaBuilder file;
  test::AddTestFrames(file, 2, 1).SectionStart(4).Raw({1, 2, 3, 4, 5, 6, 7, 8});
  file.Frame3D({.frameNumber = 1, .totalFrames = 2}, test::TestPoints(7, 1)).EndHeader();

  EXPECT_EQ(Read(file), kOk);
  ASSERT_EQ(messages.Count(), 1u);
  EXPECT_EQ(messages.Messages()[0].caption, "Parsing problem");
  EXPECT_EQ(messages.Messages()[0].text, kNotIldaQuestion);
  EXPECT_EQ(messages.Messages()[0].kind, QLN_MESSAGE_YES_NO);
  ExpectTestPoints(*movie->GetFrame(1), 1, 1);
}

TEST_F(ReadSections, ReaderSilencedOnceStaysSilentForLaterReads) {
  IldaBuilder bad;
  bad.SectionStart(0, "ilda");
  messages.Answer({false});
  EXPECT_EQ(Read(bad), Failed(Cause::NothingRead));
  auto second = NewMovie();
  EXPECT_EQ(test::ReadSections(reader, bad.Bytes(), *second, 0), Failed(Cause::NothingRead));
  EXPECT_EQ(messages.Count(), 1u);

  // The flag belongs to the reader, not to the movies, nor to every reader.
  IldaBuilder outOfRange;
  outOfRange.Frame3D({.frameNumber = 0, .totalFrames = 0}, test::TestPoints(0, 1)).EndHeader();
  auto third = NewMovie();
  EXPECT_EQ(test::ReadSections(reader, outOfRange.Bytes(), *third, 0), Failed(Cause::NothingRead));
  EXPECT_EQ(messages.Count(), 2u);
  EXPECT_EQ(messages.Messages()[1].text, kFrameQuestion);
  ReadIlda other;
  auto fourth = NewMovie();
  EXPECT_EQ(test::ReadSections(other, bad.Bytes(), *fourth, 0), Failed(Cause::NothingRead));
  EXPECT_EQ(messages.Count(), 3u);
}

// Files that end early or hold impossible counts. Each truncated section
// contributes nothing; the frames before it stay.
struct DamagedCase {
  const char *name;
  std::vector<std::uint8_t> bytes;
  Status result;
  std::size_t messages;
  std::vector<std::int16_t> pointsPerFrame;  // one count for each frame of the movie
  std::int32_t scannerHeads;
  std::uint8_t colorTables;
};

void PrintTo(const DamagedCase &c, std::ostream *os) { *os << c.name; }

std::vector<std::uint8_t> Image(const IldaBuilder &file, std::size_t cut = 0) {
  const auto bytes = file.BytesWithout(cut);
  return {bytes.begin(), bytes.end()};
}

IldaBuilder TwoFrames() {
  IldaBuilder file;
  test::AddTestFrames(file, 2, 3);
  return file;
}

std::vector<DamagedCase> DamagedCases() {
  std::vector<DamagedCase> cases;
  cases.push_back({"CleanEndWithoutEndHeader", Image(TwoFrames()), kOk, 0, {3, 3}, 1, 1});
  cases.push_back({"PartialSectionStart", Image(TwoFrames().Raw({'I', 'L', 'D'})), kOk, 1, {3, 3}, 1, 1});
  {
    IldaBuilder file = TwoFrames();
    file.SectionStart(0).Raw({0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    cases.push_back({"PartialFrameHeader", Image(file), kOk, 1, {3, 3}, 1, 1});
  }
  {
    IldaBuilder file;
    file.Frame3D({.frameNumber = 0, .totalFrames = 2}, test::TestPoints(0, 3));
    file.Frame3D({.frameNumber = 1, .totalFrames = 2, .scannerHead = 6}, test::TestPoints(1, 3));
    cases.push_back({"PointsCutShortKeepTheWholeOnes", Image(file, 1), kOk, 1, {3, 2}, 7, 1});
  }
  {
    IldaBuilder file;
    file.Frame3D({.totalFrames = 2}, test::TestPoints(0, 3));
    cases.push_back({"FirstFrameCutShortKeepsItsWholePoints", Image(file, 5), kOk, 1, {2, 0}, 1, 1});
    cases.push_back(
        {"FirstFrameWithoutAWholePointCreatesNoFrames", Image(file, 17), Failed(Cause::NothingRead), 1, {}, 0, 1});
  }
  {
    IldaBuilder file = TwoFrames();
    file.Palette({{1, 2, 3}, {4, 5, 6}});
    cases.push_back({"PaletteCutShortAddsNoTable", Image(file, 1), kOk, 1, {3, 3}, 1, 1});
  }
  {
    IldaBuilder file = TwoFrames();
    file.SectionStart(2).Raw({0, 0, 0});
    cases.push_back({"PartialPaletteHeader", Image(file), kOk, 1, {3, 3}, 1, 1});
  }
  {
    IldaBuilder file;
    file.SectionStart(0, "ILDa");
    cases.push_back({"MagicIsCaseSensitive", Image(file), Failed(Cause::NothingRead), 1, {}, 0, 1});
  }
  {
    IldaBuilder file;
    file.SectionStart(0).Header({.numberOfPoints = -1, .totalFrames = 2});
    cases.push_back({"NegativeNumberOfPoints", Image(file), Failed(Cause::OutOfMemory), 0, {0, 0}, 1, 1});
  }
  {
    IldaBuilder file;
    file.SectionStart(0).Header({.numberOfPoints = -1, .totalFrames = 0});
    cases.push_back({"NegativeNumberOfPointsWithoutFrames", Image(file), Failed(Cause::OutOfMemory), 1, {}, 1, 1});
  }
  {
    IldaBuilder file;
    file.Frame3D({.totalFrames = -1}, test::TestPoints(0, 1)).EndHeader();
    cases.push_back({"NegativeTotalFrames", Image(file), Failed(Cause::OutOfMemory), 0, {}, 1, 1});
  }
  {
    IldaBuilder file;
    file.EndHeader();
    cases.push_back({"OnlyAnEndHeader", Image(file), Failed(Cause::NothingRead), 0, {}, 1, 1});
  }
  {
    IldaBuilder file;
    file.Frame3D({.totalFrames = 0}, test::TestPoints(0, 2)).Frame2D({.totalFrames = 0}, test::TestPoints(1, 2));
    file.EndHeader();
    cases.push_back({"PointsWithoutFramesArePassedOver", Image(file), Failed(Cause::NothingRead), 2, {}, 1, 1});
  }
  {
    IldaBuilder file;
    file.Raw({0});
    cases.push_back({"SingleByte", Image(file), Failed(Cause::NothingRead), 1, {}, 0, 1});
  }
  return cases;
}

class DamagedFile : public testing::TestWithParam<DamagedCase> {};

TEST_P(DamagedFile, EndsAsExpected) {
  const DamagedCase &c = GetParam();
  test::ScriptedMessages messages;
  ReadIlda reader;
  auto movie = NewMovie();
  EXPECT_EQ(test::ReadSections(reader, c.bytes, *movie, 0), c.result);
  EXPECT_EQ(messages.Count(), c.messages);
  ASSERT_EQ(movie->GetNumOfFrames(), static_cast<std::int32_t>(c.pointsPerFrame.size()));
  for (std::size_t f = 0; f < c.pointsPerFrame.size(); ++f) {
    EXPECT_EQ(movie->GetFrame(static_cast<std::int32_t>(f))->GetNumOfPoints(), c.pointsPerFrame[f]) << "frame " << f;
  }
  EXPECT_EQ(movie->GetNumOfScannerHeads(), c.scannerHeads);
  EXPECT_EQ(movie->GetNumOfColorTables(), c.colorTables);
}

INSTANTIATE_TEST_SUITE_P(Cases, DamagedFile, testing::ValuesIn(DamagedCases()), test::CaseName());

TEST(ReadSectionsCut, EveryCutKeepsTheSectionsAndTheWholePointsBeforeIt) {
  IldaBuilder file;
  std::vector<std::size_t> ends;  // where each section ends
  file.Palette({{1, 2, 3}, {4, 5, 6}});
  ends.push_back(file.Size());
  file.Frame3D({.frameNumber = 0, .totalFrames = 3}, test::TestPoints(0, 3));
  ends.push_back(file.Size());
  file.Frame2D({.frameNumber = 1, .totalFrames = 3}, test::TestPoints(1, 2));
  ends.push_back(file.Size());
  file.SectionStart(3);
  ends.push_back(file.Size());
  file.Frame3D({.frameNumber = 2, .totalFrames = 3}, test::TestPoints(2, 1));
  ends.push_back(file.Size());
  file.EndHeader();
  ends.push_back(file.Size());
  const std::size_t paletteEnd = ends[0];
  const std::size_t frameEnds[3] = {ends[1], ends[2], ends[4]};
  const std::size_t recordsStart[3] = {ends[0] + 32, ends[1] + 32, ends[3] + 32};
  const std::size_t recordLength[3] = {8, 6, 8};
  const std::int32_t frameSizes[3] = {3, 2, 1};

  for (std::size_t length = 0; length <= file.Size(); ++length) {
    SCOPED_TRACE("image cut to " + std::to_string(length) + " bytes");
    test::ScriptedMessages messages;
    ReadIlda reader;
    auto movie = NewMovie();
    const Status result = test::ReadSections(reader, file.Bytes().first(length), *movie, 0);

    // A frame cut inside its records keeps those read whole.
    std::int32_t points[3] = {};
    for (int f = 0; f < 3; ++f) {
      if (length >= frameEnds[f]) {
        points[f] = frameSizes[f];
      } else if (length > recordsStart[f]) {
        points[f] = static_cast<std::int32_t>((length - recordsStart[f]) / recordLength[f]);
      }
    }
    const bool atBoundary = length == 0 || std::find(ends.begin(), ends.end(), length) != ends.end();
    EXPECT_EQ(messages.Count(), atBoundary ? 0u : 1u);
    EXPECT_EQ(movie->GetNumOfColorTables(), length >= paletteEnd ? 2 : 1);
    if (points[0] == 0) {
      EXPECT_EQ(result, Failed(Cause::NothingRead));
      EXPECT_EQ(movie->GetNumOfFrames(), 0);
      continue;
    }
    EXPECT_EQ(result, kOk);
    ASSERT_EQ(movie->GetNumOfFrames(), 3);
    for (int f = 0; f < 3; ++f) {
      EXPECT_EQ(movie->GetFrame(f)->GetNumOfPoints(), points[f]) << "frame " << f;
    }
  }
}

TEST(ReadSectionsCut, AnyDamagedByteEndsInAKnownResult) {
  IldaBuilder file;
  file.Palette({{1, 2, 3}});
  file.Frame3D({.frameNumber = 0, .totalFrames = 2}, test::TestPoints(0, 2));
  file.Frame2D({.frameNumber = 1, .totalFrames = 2}, test::TestPoints(1, 2));
  file.EndHeader();
  test::ScriptedMessages messages;
  messages.AlwaysAnswerNo();
  ReadIlda reader;
  for (std::size_t at = 0; at < file.Size(); ++at) {
    for (const int value : {0x00, 0x01, 0x02, 0x7F, 0x80, 0xFF}) {
      std::vector<std::uint8_t> damaged(file.Bytes().begin(), file.Bytes().end());
      damaged[at] = static_cast<std::uint8_t>(value);
      auto movie = NewMovie();
      const Status result = test::ReadSections(reader, damaged, *movie, 0);
      const bool couldNotHold = result == Failed(Cause::OutOfMemory) || result == Failed(Cause::TooManyColorTables);
      ASSERT_TRUE(result == kOk || result == Failed(Cause::NothingRead) || couldNotHold)
          << "byte " << at << " = " << value;
      if (!couldNotHold) {
        EXPECT_EQ(result == kOk, movie->GetNumOfFrames() > 0) << "byte " << at << " = " << value;
      }
      EXPECT_GE(movie->load.Percent(), 0);
      EXPECT_LE(movie->load.Percent(), 100);
    }
  }
}

TEST(ReadSectionsEmpty, EmptyImageReadsNothing) {
  test::ScriptedMessages messages;
  ReadIlda reader;
  auto movie = NewMovie();
  EXPECT_EQ(test::ReadSections(reader, {}, *movie, 0), Failed(Cause::NothingRead));
  EXPECT_EQ(messages.Count(), 0u);
}

}  // namespace
}  // namespace qln
