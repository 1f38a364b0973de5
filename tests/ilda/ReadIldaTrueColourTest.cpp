// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <vector>

#include "IldaQuestions.h"
#include "IldaTesting.h"
#include "fixtures/IldaBuilder.h"
#include "ilda/ReadIlda.h"
#include "support/ScriptedMessages.h"
#include "support/StatusTesting.h"

namespace qln {
namespace {

using test::IldaBuilder;
using test::kFrameQuestion;
using test::kNotIldaQuestion;
using test::kOk;
using test::NewMovie;

constexpr ReadSettings kTrueColour{.trueColour = true};

// Frames of all four formats with a palette between them: 0 (indexed 3D),
// 4 (true-colour 3D), palette, 1 (indexed 2D), 5 (true-colour 2D).
IldaBuilder MixedFile() {
  IldaBuilder file;
  file.Frame3D({.frameNumber = 0, .totalFrames = 4}, {{1, 2, 3, 0, 7}});
  file.Frame3DTrueColour({.frameNumber = 1, .totalFrames = 4, .scannerHead = 2},
                         {{-1000, 2000, -3000, 0x40, 250, 128, 1}, {4, 5, 6, 0x80, 9, 8, 7}, {7, 8, 9, 0, 1, 2, 3}});
  file.Palette({{10, 20, 30}});
  file.Frame2D({.frameNumber = 2, .totalFrames = 4}, {{-4, 5, 0, 0x40, 0}});
  file.Frame2DTrueColour({.frameNumber = 3, .totalFrames = 4}, {{0x7F00, -0x7F00, 0, 0xC0, 0, 0, 255}});
  file.EndHeader();
  return file;
}

struct ExpectedPoint {
  std::int16_t x, y, z;
  std::uint8_t blanking;
  IldaColour colour;
};

void ExpectTrueColourPoints(const IldaFrame &frame, const std::vector<ExpectedPoint> &expected) {
  ASSERT_TRUE(frame.IsTrueColour());
  ASSERT_EQ(frame.GetNumOfPoints(), static_cast<std::int16_t>(expected.size()));
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE("point " + std::to_string(i));
    const IldaPoint point = frame.PointAt(i);
    const IldaColour colour = *frame.OwnColourAt(i);
    EXPECT_EQ(point.GetX(), expected[i].x);
    EXPECT_EQ(point.GetY(), expected[i].y);
    EXPECT_EQ(point.GetZ(), expected[i].z);
    EXPECT_EQ(point.GetBlanking(), expected[i].blanking);
    EXPECT_EQ(point.GetColorIndex(), 0);
    EXPECT_EQ(colour.red, expected[i].colour.red);
    EXPECT_EQ(colour.green, expected[i].colour.green);
    EXPECT_EQ(colour.blue, expected[i].colour.blue);
  }
}

TEST(ReadTrueColour, FramesOfAllFourFormatsAndPalettesMix) {
  test::ScriptedMessages messages;
  ReadIlda reader;
  auto movie = NewMovie();
  EXPECT_EQ(test::ReadSections(reader, MixedFile().Bytes(), *movie, 0, false, kTrueColour), kOk);
  EXPECT_EQ(messages.Count(), 0u);
  ASSERT_EQ(movie->GetNumOfFrames(), 4);
  EXPECT_EQ(movie->GetNumOfColorTables(), 2);
  EXPECT_EQ(movie->GetNumOfScannerHeads(), 3);
  EXPECT_EQ(movie->load.Percent(), 100);

  const std::uint8_t dimensions[4] = {3, 3, 2, 2};
  const bool trueColour[4] = {false, true, false, true};
  const std::uint8_t colorTable[4] = {0, 0, 1, 1};
  for (int f = 0; f < 4; ++f) {
    EXPECT_EQ(movie->GetFrame(f)->GetNumOfDimensions(), dimensions[f]) << "frame " << f;
    EXPECT_EQ(movie->GetFrame(f)->IsTrueColour(), trueColour[f]) << "frame " << f;
    EXPECT_EQ(movie->GetFrame(f)->GetColorTableIndex(), colorTable[f]) << "frame " << f;
  }
  // The last-point bit in the middle ends nothing; bit 6 blanks.
  ExpectTrueColourPoints(*movie->GetFrame(1),
                         {{-1000, 2000, -3000, 255, {250, 128, 1}}, {4, 5, 6, 0, {9, 8, 7}}, {7, 8, 9, 0, {1, 2, 3}}});
  ExpectTrueColourPoints(*movie->GetFrame(3), {{0x7F00, -0x7F00, 32767, 255, {0, 0, 255}}});
  EXPECT_EQ(movie->GetFrame(0)->PointAt(0).GetColorIndex(), 7);
}

// Off, formats 4 and 5 are the unknown codes they always were: the bytes
// after the section start are taken as the next one.
TEST(ReadTrueColour, OffTheyAreUnknownCodesAsBefore) {
  test::ScriptedMessages messages;
  ReadIlda reader;
  auto movie = NewMovie();
  EXPECT_EQ(test::ReadSections(reader, MixedFile().Bytes(), *movie), kOk);
  ASSERT_EQ(messages.Count(), 1u);
  EXPECT_EQ(messages.Messages()[0].text, kNotIldaQuestion);
  ASSERT_EQ(movie->GetNumOfFrames(), 4);
  EXPECT_EQ(movie->GetFrame(0)->GetNumOfPoints(), 1);
  for (int f = 1; f < 4; ++f) {
    EXPECT_EQ(movie->GetFrame(f)->GetNumOfPoints(), 0) << "frame " << f;
  }
  EXPECT_EQ(movie->GetNumOfColorTables(), 1);
}

// What formats 0 and 1 do with frame numbers, previews and the end header,
// true-colour frames do too.
TEST(ReadTrueColour, FrameNumberingPreviewAndEndAsForIndexedFrames) {
  IldaBuilder file;
  file.Frame3DTrueColour({.frameNumber = 5, .totalFrames = 2}, {{1, 2, 3, 0, 4, 5, 6}});
  file.Frame2DTrueColour({.frameNumber = 6, .totalFrames = 2}, {{7, 8, 0, 0, 9, 10, 11}});
  file.Frame2DTrueColour({.frameNumber = 9, .totalFrames = 2}, {{12, 13, 0, 0, 14, 15, 16}});
  file.EndHeader();
  file.Frame2DTrueColour({.frameNumber = 5, .totalFrames = 2}, {{0, 0, 0, 0, 1, 1, 1}});

  test::ScriptedMessages messages;
  ReadIlda reader;
  auto previewed = NewMovie();
  EXPECT_EQ(test::ReadSections(reader, file.Bytes(), *previewed, 0, true, kTrueColour), kOk);
  ASSERT_EQ(previewed->GetNumOfFrames(), 2);
  EXPECT_EQ(previewed->GetFrame(0)->GetNumOfPoints(), 1);
  EXPECT_EQ(previewed->GetFrame(1)->GetNumOfPoints(), 0);
  EXPECT_EQ(messages.Count(), 0u);

  auto movie = NewMovie();
  EXPECT_EQ(test::ReadSections(reader, file.Bytes(), *movie, 0, false, kTrueColour), kOk);
  ASSERT_EQ(movie->GetNumOfFrames(), 2);
  ExpectTrueColourPoints(*movie->GetFrame(0), {{1, 2, 3, 0, {4, 5, 6}}});
  // Frame 9 is out of range: asked for the header and for its point, and it
  // replaces the last frame; the end header ends the read before the rest.
  ExpectTrueColourPoints(*movie->GetFrame(1), {{12, 13, 32767, 0, {14, 15, 16}}});
  ASSERT_EQ(messages.Count(), 2u);
  EXPECT_EQ(messages.Messages()[0].text, kFrameQuestion);
}

}  // namespace
}  // namespace qln
