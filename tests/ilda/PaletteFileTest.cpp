// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ColourTesting.h"
#include "ilda/ColorTable.h"
#include "support/CaseName.h"
#include "support/StatusTesting.h"
#include "support/TempDir.h"

namespace qln {
namespace {

using test::ColourOf;
using test::Failed;
using test::FirstNonDefaultEntry;
using test::kOk;
using test::Rgb;

struct PaletteCase {
  const char *name;
  std::string text;
  Status result;
  // Checked entries; none means the table must hold the default palette.
  std::vector<std::pair<int, Rgb>> entries;
};

void PrintTo(const PaletteCase &c, std::ostream *os) { *os << c.name; }

std::string Lines(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) {
    text += std::to_string(i) + " " + std::to_string(i) + " " + std::to_string(255 - i) + " 7\n";
  }
  return text;
}

std::vector<PaletteCase> PaletteCases() {
  const Rgb first{10, 20, 30};
  return {
      {"SingleLineFillsTheTable", "0 10 20 30", kOk, {{0, first}, {1, first}, {255, first}}},
      {"SingleLineWithLineFeed", "0 10 20 30\n", kOk, {{0, first}, {255, first}}},
      {"SingleLineWithCarriageReturnAndLineFeed", "0 10 20 30\r\n", kOk, {{0, first}, {255, first}}},
      {"CommentsAndEmptyLinesBeforeData",
       "a first line that begins with a letter\n\n0 255 0 0\n1 0 255 0\n2 0 0 255\n",
       kOk,
       {{0, {255, 0, 0}}, {1, {0, 255, 0}}, {2, {0, 0, 255}}, {3, {0, 0, 255}}, {255, {0, 0, 255}}}},
      {"FirstIndexNotZero", "1 1 2 3\n", Failed(Cause::PaletteOutOfSequence), {}},
      {"GapInIndicesDiscardsStoredEntries", "0 1 2 3\n2 4 5 6\n", Failed(Cause::PaletteOutOfSequence), {}},
      {"ComponentsKeepTheirLowEightBits", "0 256 300 511", kOk, {{0, {0, 44, 255}}}},
      {"BlankBeforeDigitMakesAComment", " 0 1 2 3\n", kOk, {}},
      {"TabBeforeDigitMakesAComment", "\t0 1 2 3\n", kOk, {}},
      {"LineOfThreeNumbersStoresNothing", "0 1 2\n0 4 5 6\n", kOk, {{0, {4, 5, 6}}, {9, {4, 5, 6}}}},
      {"LineOfTwoNumbersStillChecksItsIndex", "1 2\n", Failed(Cause::PaletteOutOfSequence), {}},
      {"CommasJoinNumbersIntoOneWord", "0,1,2,3\n", kOk, {}},
      {"NonDigitsBetweenNumbersAreSkipped", "0 R12 G-13 B=14\n", kOk, {{0, {12, 13, 14}}}},
      {"WordTakesItsLeadingDigits", "0 12abc 7x 8\n", kOk, {{0, {12, 7, 8}}}},
      {"NumbersAfterBlueAreIgnored", "0 1 2 3 4 5 6\n1 7 8 9\n", kOk, {{0, {1, 2, 3}}, {1, {7, 8, 9}}, {2, {7, 8, 9}}}},
      {"CarriageReturnDoesNotEndACommentLine", "#\r0 1 2 3\n1 4 5 6\n", Failed(Cause::PaletteOutOfSequence), {}},
      {"CarriageReturnEndsADataLine", "0 1 2 3\r1 4 5 6\r", kOk, {{0, {1, 2, 3}}, {1, {4, 5, 6}}}},
      {"EmptyLinesOfEitherKindVanish",
       "x\r\n\r\n\n0 1 2 3\r\n\r\n\n1 4 5 6\r\n",
       kOk,
       {{0, {1, 2, 3}}, {1, {4, 5, 6}}}},
      {"EveryWhiteSpaceEndsAWord", "0\v1\f2\t3", kOk, {{0, {1, 2, 3}}}},
      {"EmptyText", "", kOk, {}},
      {"CommentWithoutLineEnd", "no entries here", kOk, {}},
      {"HugeIndexIsOutOfSequence",
       "0 1 2 3\n99999999999999999999999999 1 2 3\n",
       Failed(Cause::PaletteOutOfSequence),
       {}},
      {"IndexOfTwoToThe32PlusOneIsNotOne", "0 1 2 3\n4294967297 4 5 6\n", Failed(Cause::PaletteOutOfSequence), {}},
      {"IndexOfTwoToThe64PlusOneIsNotOne",
       "0 1 2 3\n18446744073709551617 4 5 6\n",
       Failed(Cause::PaletteOutOfSequence),
       {}},
      {"LongRunOfZerosIsIndexZero", std::string(100, '0') + " 1 2 3\n", kOk, {{0, {1, 2, 3}}}},
      {"LongRunsOfDigitsKeepTheirLowEightBits",
       "0 " + std::string(100, '1') + " " + std::string(85, '9') + "x 7\n",
       kOk,
       {{0, {199, 255, 7}}}},
      {"AllEntriesNeedNoFill", Lines(256), kOk, {{0, {0, 255, 7}}, {254, {254, 1, 7}}, {255, {255, 0, 7}}}},
      {"EntryBeyondTheTable", Lines(256) + "256 1 2 3\n", Failed(Cause::PaletteTooManyEntries), {}},
      {"IndexAloneBeyondTheTableIsNoEntry", Lines(256) + "256\n", kOk, {{255, {255, 0, 7}}}},
  };
}

class PaletteText : public testing::TestWithParam<PaletteCase> {};

TEST_P(PaletteText, ReadsAsExpected) {
  const PaletteCase &c = GetParam();
  ColorTable table;
  EXPECT_EQ(table.ReadPaletteText(c.text), c.result);
  if (c.entries.empty()) {
    EXPECT_EQ(FirstNonDefaultEntry(table), -1) << "the table should hold the default palette";
  }
  for (const auto &[entry, colour] : c.entries) {
    EXPECT_EQ(ColourOf(table.GetEntry(entry)), colour) << "entry " << entry;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, PaletteText, testing::ValuesIn(PaletteCases()), test::CaseName());

// A table that holds no default colour anywhere, to see the reader replace it.
ColorTable Scrambled() {
  ColorTable table;
  for (int i = 0; i < ColorTable::kEntries; ++i) {
    table.GetEntry(i).SetColor(0x010203);
  }
  return table;
}

TEST(PaletteFile, UnreadableFileGivesMinusOneAndTheDefaultPalette) {
  test::TempDir dir;
  for (const std::string &path : {dir.File("missing.txt"), dir.Path().string()}) {
    ColorTable table = Scrambled();
    EXPECT_EQ(table.ReadPaletteFile(path.c_str()), Failed(Cause::PaletteCannotOpen)) << path;
    EXPECT_EQ(FirstNonDefaultEntry(table), -1) << path;
  }
  ColorTable table = Scrambled();
  EXPECT_EQ(table.ReadPaletteFile(nullptr), Failed(Cause::PaletteCannotOpen));
  EXPECT_EQ(FirstNonDefaultEntry(table), -1);
}

TEST(PaletteFile, EmptyFileGivesZeroAndTheDefaultPalette) {
  test::TempDir dir;
  ColorTable table = Scrambled();
  EXPECT_EQ(table.ReadPaletteFile(dir.WriteText("empty.txt", "").c_str()), kOk);
  EXPECT_EQ(FirstNonDefaultEntry(table), -1);
}

TEST(PaletteFile, ReadsTheFilesEntriesAndFills) {
  test::TempDir dir;
  ColorTable table = Scrambled();
  const std::string path = dir.WriteText("palette.txt", "Palette\r\n0 255 0 0\r\n1 0 255 0\r\n2 0 0 255");
  EXPECT_EQ(table.ReadPaletteFile(path.c_str()), kOk);
  EXPECT_EQ(ColourOf(table.GetEntry(0)), (Rgb{255, 0, 0}));
  EXPECT_EQ(ColourOf(table.GetEntry(1)), (Rgb{0, 255, 0}));
  EXPECT_EQ(ColourOf(table.GetEntry(2)), (Rgb{0, 0, 255}));
  EXPECT_EQ(ColourOf(table.GetEntry(255)), (Rgb{0, 0, 255}));
}

// Written on DOS: CR LF line ends, and 0x1A bytes, at which a file read in
// text mode on Windows ends. The file gives the table its LF twin gives.
TEST(PaletteFile, DosFileGivesTheTableOfItsLineFeedTwin) {
  test::TempDir dir;
  ColorTable fromDos = Scrambled();
  ColorTable fromUnix = Scrambled();
  EXPECT_EQ(
      fromDos.ReadPaletteFile(
          dir.WriteText("dos.txt", "Palette\x1A from DOS\r\n0 255 0 0\r\n\x1A\r\n1 0 255 0\r\n2 0 0 255\r\n").c_str()),
      kOk);
  EXPECT_EQ(fromUnix.ReadPaletteFile(
                dir.WriteText("unix.txt", "Palette\x1A from DOS\n0 255 0 0\n\x1A\n1 0 255 0\n2 0 0 255\n").c_str()),
            kOk);
  for (int i = 0; i < ColorTable::kEntries; ++i) {
    EXPECT_EQ(ColourOf(fromDos.GetEntry(i)), ColourOf(fromUnix.GetEntry(i))) << "entry " << i;
  }
  EXPECT_EQ(ColourOf(fromDos.GetEntry(0)), (Rgb{255, 0, 0}));
  EXPECT_EQ(ColourOf(fromDos.GetEntry(2)), (Rgb{0, 0, 255}));
  EXPECT_EQ(ColourOf(fromDos.GetEntry(255)), (Rgb{0, 0, 255}));
}

TEST(PaletteFile, FailureCodesPassThrough) {
  test::TempDir dir;
  ColorTable table = Scrambled();
  EXPECT_EQ(table.ReadPaletteFile(dir.WriteText("gap.txt", "0 1 2 3\n5 1 2 3\n").c_str()),
            Failed(Cause::PaletteOutOfSequence));
  EXPECT_EQ(FirstNonDefaultEntry(table), -1);
  EXPECT_EQ(table.ReadPaletteFile(dir.WriteText("long.txt", Lines(257)).c_str()), Failed(Cause::PaletteTooManyEntries));
  EXPECT_EQ(FirstNonDefaultEntry(table), -1);
}

// What lies beyond the first 64 KB is no palette (256 lines take 4 KB), and
// a device that never ends, such as /dev/zero, is read no further: its
// NUL bytes are one comment line, so it holds no entry.
TEST(PaletteFile, OnlyTheFirst64KBAreRead) {
  test::TempDir dir;
  ColorTable table = Scrambled();
  const std::string text = "0 1 2 3\n" + std::string(64 * 1024, '#') + "\n1 4 5 6\n";
  EXPECT_EQ(table.ReadPaletteFile(dir.WriteText("padded.txt", text).c_str()), kOk);
  EXPECT_EQ(ColourOf(table.GetEntry(1)), (Rgb{1, 2, 3})) << "entry 1 lies beyond the bound";

  EXPECT_EQ(table.ReadPaletteFile("/dev/zero"), kOk);
  EXPECT_EQ(FirstNonDefaultEntry(table), -1);
}

}  // namespace
}  // namespace qln
