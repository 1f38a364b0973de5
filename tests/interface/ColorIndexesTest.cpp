// SPDX-License-Identifier: MIT
// QLN_GetFrameColorIndexes: the colour-table entries of an indexed frame as
// its file keeps them, and no answer for a frame whose points carry their
// own colours.
#include <array>

#include "interface/LibraryTest.h"

namespace qln::test {
namespace {

class ColorIndexes : public LibraryTest {};

TEST_F(ColorIndexes, AreTheFileEntriesOfIndexedFramesAbsentPointsIncluded) {
  IldaBuilder movie;
  movie.Frame3D({.totalFrames = 1}, {{.x = 1, .colorIndex = 9}, {}, {.x = 3, .colorIndex = 200}}).EndHeader();
  const int32_t slot = Load("indexes.ild", movie.Bytes());
  ASSERT_EQ(slot, 0);

  std::array<std::uint8_t, 4> indexes{0x5a, 0x5a, 0x5a, 0x5a};
  EXPECT_EQ(q.GetFrameColorIndexes(slot, 0, 0, indexes.data(), 4), 3);
  EXPECT_EQ(indexes, (std::array<std::uint8_t, 4>{9, 0, 200, 0x5a}));
  EXPECT_EQ(q.GetFrameColorIndexes(slot, 0, 2, indexes.data(), 1), 1);
  EXPECT_EQ(indexes[0], 200);
  EXPECT_EQ(q.GetFrameColorIndexes(slot, 0, 3, indexes.data(), 4), 0);
}

TEST_F(ColorIndexes, AreRefusedWhereThereIsNoIndexOrNoRoom) {
  IldaBuilder movie;
  movie.Frame3D({.totalFrames = 4}, {{.x = 1, .colorIndex = 9}})
      .Frame3DTrueColour({.frameNumber = 1, .totalFrames = 4}, {{.x = 1, .green = 3}})
      .TrueColourTable({{1, 2, 3}, {4, 5, 6}})
      .Frame2D({.frameNumber = 2, .totalFrames = 4}, {{.x = 1, .colorIndex = 1}})
      .EndHeader();
  ASSERT_GE(q.SetReadOptions(QLN_READ_TRUE_COLOR), 0);
  const int32_t ilda = Load("refused.ild", movie.Bytes());
  const int32_t zpm = Load("refused.zpm", ZpmMovieOf({2}).Bytes());
  ASSERT_GE(ilda, 0);
  ASSERT_GE(zpm, 0);
  std::uint8_t index = 0;
  EXPECT_EQ(q.GetFrameColorIndexes(ilda, 1, 0, &index, 1), -1) << "true colour";
  EXPECT_EQ(q.GetFrameColorIndexes(ilda, 2, 0, &index, 1), -1) << "a format 3 table's colours";
  EXPECT_EQ(q.GetFrameColorIndexes(zpm, 0, 0, &index, 1), -1) << "ZPM";
  EXPECT_EQ(q.GetFrameColorIndexes(ilda, 3, 0, &index, 1), -1) << "no such frame";
  EXPECT_EQ(q.GetFrameColorIndexes(4, 0, 0, &index, 1), -1) << "an empty slot";
  EXPECT_EQ(q.GetFrameColorIndexes(ilda, 0, -1, &index, 1), -1) << "a negative first";
  EXPECT_EQ(q.GetFrameColorIndexes(ilda, 0, 0, &index, -1), -1) << "a negative capacity";
  EXPECT_EQ(q.GetFrameColorIndexes(ilda, 0, 0, nullptr, 1), -1) << "nowhere to write";
  EXPECT_EQ(q.GetFrameColorIndexes(ilda, 0, 0, nullptr, 0), 0) << "nothing asked";
}

}  // namespace
}  // namespace qln::test
