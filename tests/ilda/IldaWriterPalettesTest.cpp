// SPDX-License-Identifier: MIT
// The palette sections of the ILDA writer, read back by the library's own
// reader: a section only where the colours change, never more than the
// reader holds tables for, every point with the colour it had, or the
// movie refused in words.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <ostream>
#include <vector>

#include "common/FailureText.h"
#include "ilda/ColorTable.h"
#include "ilda/IldaMovieView.h"
#include "ilda/IldaWriter.h"
#include "support/CaseName.h"
#include "support/StatusTesting.h"

namespace qln {
namespace {

constexpr int kDefaultTable = -1;
constexpr int kOwnColours = -2;

RgbTable DefaultTable() {
  ColorTable table;
  table.SetDefaultPalette();
  RgbTable colours;
  for (std::size_t i = 0; i < colours.size(); ++i) {
    const ColorEntry &entry = table.GetEntry(static_cast<std::int32_t>(i));
    colours[i] = {entry.GetRed(), entry.GetGreen(), entry.GetBlue()};
  }
  return colours;
}

// Table t: 256 colours that no other table has.
RgbTable Table(int t) {
  RgbTable colours;
  for (std::size_t i = 0; i < colours.size(); ++i) {
    colours[i] = {static_cast<std::uint8_t>(t + 1), static_cast<std::uint8_t>(i), 7};
  }
  return colours;
}

// A frame of `points` points indexing entries 1, 2, ... of table `table`,
// or of the default palette, or carrying colours of their own (a few,
// shared by every such frame). Its point 0 is lit at the origin, which
// must never read back absent.
DraftFrame Frame(IldaDraft &draft, int table, int points) {
  DraftFrame frame;
  if (table != kOwnColours) {
    const RgbTable colours = table == kDefaultTable ? DefaultTable() : Table(table);
    if (draft.palettes.empty() || draft.palettes.back() != colours) {
      draft.palettes.push_back(colours);
    }
    frame.palette = draft.palettes.size() - 1;
  }
  for (int p = 0; p < points; ++p) {
    const auto index = static_cast<std::uint8_t>(p + 1);
    frame.points.push_back({.x = static_cast<std::int16_t>(p == 0 ? 0 : static_cast<int>(draft.frames.size()) + 1),
                            .y = static_cast<std::int16_t>(p),
                            .z = 0,
                            .blanked = p % 3 == 2,
                            .absent = false,
                            .colourIndex = index,
                            .colour = frame.palette ? draft.palettes[*frame.palette][index]
                                                    : Rgb{250, static_cast<std::uint8_t>(p % 4), 9}});
  }
  return frame;
}

// Frames whose tables follow `tables` in turn, as many as `frames`.
IldaDraft Movie(int frames, const std::vector<int> &tables, int points) {
  IldaDraft draft;
  for (int f = 0; f < frames; ++f) {
    DraftFrame frame = Frame(draft, tables[static_cast<std::size_t>(f) % tables.size()], points);
    draft.frames.push_back(std::move(frame));
  }
  return draft;
}

std::vector<int> EachOnce(int tables) {
  std::vector<int> each;
  for (int t = 0; t < tables; ++t) {
    each.push_back(t);
  }
  return each;
}

struct PaletteRow {
  const char *name;
  std::function<IldaDraft()> movie;
  IldaFormat format;
  int sections;  // -1: refused
  // Each point keeps its colour index, each table its entries.
  bool tablesKept;
};

void PrintTo(const PaletteRow &row, std::ostream *out) { *out << row.name; }

const PaletteRow kPaletteRows[] = {
    {"ASectionOnlyWhereTheTableChanges",
     [] {
       return Movie(6, {0, 0, 1, 1, kDefaultTable, 0}, 4);
     },
     IldaFormat::Keeping, 4, true},
    {"TheDefaultPaletteNeedsNoSection", [] { return Movie(3, {kDefaultTable}, 4); }, IldaFormat::Keeping, 0, true},
    {"AChangeAtEveryFrameUpToTheReadersLimit", [] { return Movie(254, EachOnce(254), 2); }, IldaFormat::Keeping, 254,
     true},
    {"OneChangeMoreSharesPalettesBetweenFrames", [] { return Movie(255, EachOnce(255), 2); }, IldaFormat::Keeping, 2,
     false},
    {"TwoTablesInTurnShareOnePalette",
     [] {
       return Movie(255, {0, 1}, 3);
     },
     IldaFormat::Keeping, 1, false},
    {"IndexedBetweenOwnColoursInFormat0",
     [] {
       return Movie(300, {kDefaultTable, kOwnColours}, 3);
     },
     IldaFormat::Indexed3D, 1, false},
    {"IndexedBetweenOwnColoursInFormat1",
     [] {
       return Movie(300, {kDefaultTable, kOwnColours}, 3);
     },
     IldaFormat::Indexed2D, 1, false},
    {"IndexedBetweenOwnColoursKeptApart",
     [] {
       return Movie(300, {kDefaultTable, kOwnColours}, 3);
     },
     IldaFormat::Keeping, 0, true},
    {"OwnColoursAtTheOriginIndexed", [] { return Movie(1, {kOwnColours}, 1); }, IldaFormat::Indexed3D, 1, false},
    {"TablesTooFullToShareAreRefused",
     [] {
       return Movie(255, {0, 1}, 129);
     },
     IldaFormat::Keeping, -1, false},
};

class IldaWriterPalettes : public ::testing::TestWithParam<PaletteRow> {};

TEST_P(IldaWriterPalettes, EveryColourReadsBackWithinTheReadersTables) {
  const PaletteRow &row = GetParam();
  const IldaDraft draft = row.movie();
  ClearFailureText();
  const Expected<ByteImage> image = WriteIlda(draft, row.format);
  if (row.sections < 0) {
    EXPECT_EQ(image ? Status{} : Status{Unexpected{image.error()}}, test::Failed(Cause::TooManyColorTables));
    EXPECT_STREQ(FailureText(),
                 "the frames' colours need 255 palette sections, more than the 254 an ILDA file can hold");
    return;
  }
  ASSERT_TRUE(image);
  IldaMovieView back("back.ild");
  ASSERT_EQ(back.Load(ImageSource::InMemory(image->Bytes()), {.trueColour = true}, false), test::kOk);
  EXPECT_EQ(back.ColorTableCount(), 1 + row.sections) << "the default palette and one table a section";
  ASSERT_EQ(back.FrameCount(), static_cast<std::int32_t>(draft.frames.size()));
  for (std::int32_t f = 0; f < back.FrameCount(); ++f) {
    SCOPED_TRACE("frame " + std::to_string(f));
    const DraftFrame &frame = draft.frames[static_cast<std::size_t>(f)];
    ASSERT_EQ(back.PointsOfFrame(f), static_cast<std::int32_t>(frame.points.size()));
    RgbTable table;
    const bool indexed = back.FramePalette(f, table);
    if (row.tablesKept && frame.palette) {
      EXPECT_TRUE(table == draft.palettes[*frame.palette]);
    }
    std::vector<std::uint8_t> indexes(frame.points.size());
    back.ColourIndexes(f, 0, indexes);
    for (std::size_t p = 0; p < frame.points.size(); ++p) {
      SCOPED_TRACE("point " + std::to_string(p));
      const DraftPoint &written = frame.points[p];
      const PointRecord read = back.Point(f, static_cast<std::int32_t>(p));
      ASSERT_EQ(read.frameNr, f) << "a lit point at the origin reads back";
      EXPECT_EQ((Rgb{read.r, read.g, read.b}), written.colour);
      EXPECT_EQ(read.blanking != 0, written.blanked);
      if (row.tablesKept && indexed) {
        EXPECT_EQ(indexes[p], written.colourIndex);
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Movies, IldaWriterPalettes, ::testing::ValuesIn(kPaletteRows), test::CaseName());

}  // namespace
}  // namespace qln
