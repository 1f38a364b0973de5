// SPDX-License-Identifier: MIT
// Palette files cut short at every byte and damaged at every byte, loaded
// into a movie's colour table 0 through the library.
#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "interface/LibraryTest.h"

namespace qln::test {
namespace {

using Rgb = std::array<std::uint8_t, 3>;

constexpr int kColours = 12;

// Twelve entries, so that a cut can turn index 10 into 1; comment lines,
// an empty line, line ends of both kinds and an ignored fifth number.
struct PaletteFile {
  std::string text;
  std::vector<Rgb> colours;
  std::vector<std::size_t> entryEnds;  // where each entry's line ends
};

PaletteFile MakePaletteFile() {
  PaletteFile file;
  file.text = "Palette of the sweep\r\n\r\n";
  for (int i = 0; i < kColours; ++i) {
    const Rgb colour = {static_cast<std::uint8_t>(20 * i + 1), static_cast<std::uint8_t>(250 - 20 * i),
                        static_cast<std::uint8_t>(100 + i)};
    file.colours.push_back(colour);
    file.text += std::to_string(i) + " " + std::to_string(colour[0]) + " " + std::to_string(colour[1]) + " " +
                 std::to_string(colour[2]) + (i % 3 == 0 ? " 77" : "") + (i % 2 == 0 ? "\r\n" : "\n");
    file.entryEnds.push_back(file.text.size());
    if (i == 5) {
      file.text += "# half way\n";
    }
  }
  return file;
}

class PaletteSweep : public LibraryTest {
 protected:
  void SetUp() override {
    LibraryTest::SetUp();
    // One point for each colour index the palette sets, and one beyond.
    IldaBuilder movie;
    movie.Frame3D({.totalFrames = 1}, DistinctPoints(kColours + 1, 0)).EndHeader();
    ASSERT_EQ(Load("movie.ild", movie.Bytes()), 0);
    ASSERT_EQ(q.ReadPalette(0, ""), QLN_OK);
    defaults = Colours();
  }

  // The colour served for each point, that is for colour indices 0..12.
  std::vector<Rgb> Colours() const {
    std::vector<Rgb> colours;
    for (int32_t point = 0; point <= kColours; ++point) {
      const MoviePoint p = q.GetPoint(0, 0, point);
      colours.push_back({p.R, p.G, p.B});
    }
    return colours;
  }

  int32_t ReadPalette(std::string_view text) const {
    return q.ReadPalette(0, dir.WriteText("palette.txt", text).c_str());
  }

  std::vector<Rgb> defaults;
};

// A cut after a line keeps the entries before it and repeats the last; any
// other cut may shorten a number, so it is only held to the results a
// palette file can give, with the default palette after a failure.
TEST_F(PaletteSweep, EveryCutGivesAPaletteResultAndFailuresRestoreTheDefault) {
  const PaletteFile file = MakePaletteFile();
  for (std::size_t length = 0; length <= file.text.size(); ++length) {
    SCOPED_TRACE("cut to " + std::to_string(length) + " bytes");
    const int32_t result = ReadPalette(std::string_view(file.text).substr(0, length));
    ASSERT_TRUE(result == QLN_OK || result == QLN_PALETTE_OUT_OF_SEQUENCE) << result;
    if (result != QLN_OK) {
      EXPECT_EQ(Colours(), defaults);
    }
    std::size_t entries = 0;
    while (entries < file.entryEnds.size() && file.entryEnds[entries] <= length) {
      ++entries;
    }
    const bool afterALine = length == 0 || file.text[length - 1] == '\n';
    if (!afterALine) {
      continue;
    }
    ASSERT_EQ(result, QLN_OK);
    std::vector<Rgb> expected = defaults;
    for (std::size_t i = 0; entries > 0 && i < expected.size(); ++i) {
      expected[i] = file.colours[std::min(i, entries - 1)];
    }
    EXPECT_EQ(Colours(), expected);
  }
}

TEST_F(PaletteSweep, AnyByteDamagedGivesAPaletteResultAndFailuresRestoreTheDefault) {
  const PaletteFile file = MakePaletteFile();
  for (std::size_t at = 0; at < file.text.size(); ++at) {
    for (const char value : {'\n', '\r', ' ', '\t', '#', '0', '9', ',', '\0', '\xFF'}) {
      SCOPED_TRACE("byte " + std::to_string(at) + " = " + std::to_string(static_cast<int>(value)));
      std::string damaged = file.text;
      damaged[at] = value;
      const int32_t result = ReadPalette(damaged);
      ASSERT_TRUE(result == QLN_OK || result == QLN_PALETTE_OUT_OF_SEQUENCE || result == QLN_PALETTE_TOO_MANY_ENTRIES)
          << result;
      if (result != QLN_OK) {
        EXPECT_EQ(Colours(), defaults);
      }
    }
  }
  EXPECT_EQ(q.GetNumOfMovieFrames(0), 1) << "the movie is untouched";
}

TEST_F(PaletteSweep, PathsThatAreNoPaletteFileRestoreTheDefault) {
  ASSERT_EQ(ReadPalette("0 1 2 3\n"), QLN_OK);
  EXPECT_EQ(q.ReadPalette(0, dir.Path().string().c_str()), QLN_PALETTE_CANNOT_OPEN) << "a folder";
  EXPECT_EQ(Colours(), defaults);
  ASSERT_EQ(ReadPalette("0 1 2 3\n"), QLN_OK);
  EXPECT_EQ(q.ReadPalette(0, dir.File("missing.txt").c_str()), QLN_PALETTE_CANNOT_OPEN);
  EXPECT_EQ(Colours(), defaults);
}

}  // namespace
}  // namespace qln::test
