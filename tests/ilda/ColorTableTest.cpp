// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "ColourTesting.h"
#include "ilda/ColorTable.h"

namespace qln {
namespace {

using test::ColourOf;
using test::ExpectedDefault;
using test::Rgb;

TEST(ColorTable, DefaultPaletteSetsEveryEntry) {
  ColorTable table;
  for (int i = 0; i < ColorTable::kEntries; ++i) {
    table.GetEntry(i).SetColor(0x123456);
  }
  table.SetDefaultPalette();
  for (int i = 0; i < ColorTable::kEntries; ++i) {
    EXPECT_EQ(ColourOf(table.GetEntry(i)), ExpectedDefault(i)) << "entry " << i;
  }
  EXPECT_EQ(ColourOf(table.GetEntry(35)), (Rgb{10, 96, 255}));
  EXPECT_EQ(ColourOf(table.GetEntry(58)), (Rgb{255, 192, 192}));
  EXPECT_EQ(ColourOf(table.GetEntry(255)), (Rgb{255, 32, 32}));
}

TEST(ColorTable, NewTableIsBlack) {
  const ColorTable table;
  for (int i = 0; i < ColorTable::kEntries; ++i) {
    EXPECT_EQ(ColourOf(table.GetEntry(i)), (Rgb{0, 0, 0})) << "entry " << i;
  }
}

TEST(ColorTable, EntryIndexUsesOnlyItsLowEightBits) {
  ColorTable table;
  EXPECT_EQ(&table.GetEntry(256), &table.GetEntry(0));
  EXPECT_EQ(&table.GetEntry(-1), &table.GetEntry(255));
  EXPECT_EQ(&table.GetEntry(0x12345607), &table.GetEntry(7));
  EXPECT_NE(&table.GetEntry(1), &table.GetEntry(0));
}

TEST(ColorEntry, SetColorSplitsTheComponentsAndIgnoresTheTopByte) {
  ColorEntry entry;
  entry.SetColor(0x0A60FF);
  EXPECT_EQ(ColourOf(entry), (Rgb{10, 96, 255}));
  entry.SetColor(0xFF0A60FFu);
  EXPECT_EQ(ColourOf(entry), (Rgb{10, 96, 255}));
  entry.SetColor(0x00010203);
  EXPECT_EQ(ColourOf(entry), (Rgb{1, 2, 3}));
}

TEST(ColorEntry, ComponentSettersChangeOneComponent) {
  ColorEntry entry;
  entry.SetColor(0x102030);
  entry.SetGreen(200);
  EXPECT_EQ(ColourOf(entry), (Rgb{16, 200, 48}));
  entry.SetRed(1);
  entry.SetBlue(255);
  EXPECT_EQ(ColourOf(entry), (Rgb{1, 200, 255}));
}

}  // namespace
}  // namespace qln
