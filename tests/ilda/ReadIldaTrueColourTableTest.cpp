// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "IldaQuestions.h"
#include "IldaTesting.h"
#include "common/FailureText.h"
#include "fixtures/IldaBuilder.h"
#include "ilda/ReadIlda.h"
#include "support/CaseName.h"
#include "support/ScriptedMessages.h"
#include "support/StatusTesting.h"

namespace qln {
namespace {

using test::IldaBuilder;
using test::kOk;
using test::NewMovie;

constexpr ReadSettings kTrueColour{.trueColour = true};

using Rgb = IldaBuilder::Rgb;
const std::vector<Rgb> kTwoColours = {{10, 20, 30}, {40, 50, 60}};
const std::vector<IldaBuilder::Point> kTwoPoints = {{1, 2, 3, 0, 7}, {4, 5, 6, 0x40, 8}};

// A file of a table and the frame 0 after it, then an end header.
struct TableCase {
  const char *name;
  std::function<void(IldaBuilder &)> build;
  std::uint8_t dimensions;
  // Each point's own colour, or none where its colour is its colour index.
  std::vector<std::optional<Rgb>> colours;
  const char *words;
};

void PrintTo(const TableCase &row, std::ostream *out) { *out << row.name; }

std::vector<TableCase> TableCases() {
  return {
      {"PaletteLayoutColoursTheNext3DFrame",
       [](IldaBuilder &f) { f.TrueColourTable(kTwoColours).Frame3D({.totalFrames = 1}, kTwoPoints); },
       3,
       {Rgb{10, 20, 30}, Rgb{40, 50, 60}},
       ""},
      {"ProposedLayoutColoursTheNext2DFrame",
       [](IldaBuilder &f) { f.ProposedTrueColourTable(kTwoColours).Frame2D({.totalFrames = 1}, kTwoPoints); },
       2,
       {Rgb{10, 20, 30}, Rgb{40, 50, 60}},
       ""},
      {"FewerColoursLeaveTheRestToTheColourTable",
       [](IldaBuilder &f) {
         f.ProposedTrueColourTable({{1, 2, 3}}).Frame3D({.totalFrames = 1}, kTwoPoints);
       },
       3,
       {Rgb{1, 2, 3}, std::nullopt},
       "frame 0 has 2 points and its true-colour table 1 colours"},
      {"MoreColoursThanPoints",
       [](IldaBuilder &f) {
         f.TrueColourTable({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}).Frame3D({.totalFrames = 1}, kTwoPoints);
       },
       3,
       {Rgb{1, 2, 3}, Rgb{4, 5, 6}},
       "frame 0 has 2 points and its true-colour table 3 colours"},
      {"DroppedBeforeATrueColourFrame",
       [](IldaBuilder &f) {
         f.TrueColourTable(kTwoColours).Frame3DTrueColour({.totalFrames = 1}, {{1, 2, 3, 0, 70, 80, 90}});
       },
       3,
       {Rgb{70, 80, 90}},
       "the true-colour table at byte 0 is not followed by a frame it can colour"},
      {"DroppedBeforeAPalette",
       [](IldaBuilder &f) {
         f.TrueColourTable(kTwoColours).Palette({{9, 9, 9}}).Frame3D({.totalFrames = 1}, kTwoPoints);
       },
       3,
       {std::nullopt, std::nullopt},
       "the true-colour table at byte 0 is not followed by a frame it can colour"},
      {"OnlyTheNextFrame",
       [](IldaBuilder &f) {
         f.TrueColourTable(kTwoColours).Frame3D({.totalFrames = 2}, kTwoPoints);
         f.Frame3D({.frameNumber = 1, .totalFrames = 2}, kTwoPoints);
       },
       3,
       {Rgb{10, 20, 30}, Rgb{40, 50, 60}},
       ""},
  };
}

class TrueColourTable : public testing::TestWithParam<TableCase> {};

TEST_P(TrueColourTable, GivesTheNextIndexedFrameItsColours) {
  const TableCase &c = GetParam();
  IldaBuilder file;
  c.build(file);
  file.EndHeader();
  test::ScriptedMessages messages;
  ReadIlda reader;
  auto movie = NewMovie();
  ClearFailureText();
  ASSERT_EQ(test::ReadSections(reader, file.Bytes(), *movie, 0, false, kTrueColour), kOk);
  EXPECT_EQ(messages.Count(), 0u);
  EXPECT_STREQ(FailureText(), c.words);
  const IldaFrame &frame = *movie->GetFrame(0);
  EXPECT_EQ(frame.GetNumOfDimensions(), c.dimensions);
  ASSERT_EQ(frame.GetNumOfPoints(), static_cast<std::int32_t>(c.colours.size()));
  EXPECT_EQ(frame.IsTrueColour(), c.colours[0].has_value());
  for (std::size_t i = 0; i < c.colours.size(); ++i) {
    SCOPED_TRACE("point " + std::to_string(i));
    const std::optional<IldaColour> own = frame.OwnColourAt(i);
    ASSERT_EQ(own.has_value(), c.colours[i].has_value());
    if (own) {
      EXPECT_EQ((Rgb{own->red, own->green, own->blue}), *c.colours[i]);
    }
  }
  if (movie->GetNumOfFrames() > 1) {
    EXPECT_FALSE(movie->GetFrame(1)->IsTrueColour()) << "the table colours one frame only";
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, TrueColourTable, testing::ValuesIn(TableCases()), test::CaseName());

// Without the true-colour option the section is an unknown code, as it
// always was; cut short, it says so.
TEST(TrueColourTableSection, UnknownWithoutTheOptionAndCutShortSaysWhere) {
  IldaBuilder file;
  file.Frame3D({.totalFrames = 2}, kTwoPoints);
  const std::size_t tableAt = file.Size();
  file.TrueColourTable(kTwoColours).Frame3D({.frameNumber = 1, .totalFrames = 2}, kTwoPoints).EndHeader();
  test::ScriptedMessages messages;
  ReadIlda reader;

  auto off = NewMovie();
  ASSERT_EQ(test::ReadSections(reader, file.Bytes(), *off), kOk);
  ASSERT_EQ(messages.Count(), 1u);
  EXPECT_EQ(messages.Messages()[0].text, test::kNotIldaQuestion);
  EXPECT_EQ(std::string(FailureText()),
            "a section of format 3 at byte " + std::to_string(tableAt) + " cannot be read (true colour is off)");
  EXPECT_EQ(off->GetFrame(1)->GetNumOfPoints(), 0);

  auto cut = NewMovie();
  ASSERT_EQ(test::ReadSections(reader, file.Bytes().first(tableAt + 35), *cut, 0, false, kTrueColour), kOk);
  ASSERT_EQ(messages.Count(), 2u);
  EXPECT_EQ(messages.Messages()[1].text,
            "Error:The file ends inside a true-colour table, please check the file.\n"
            "Do you want error messages from the ReadIlda object in the future?");
  EXPECT_EQ(cut->GetFrame(0)->GetNumOfPoints(), 2);
}

}  // namespace
}  // namespace qln
