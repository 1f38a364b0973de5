// SPDX-License-Identifier: MIT
// quillon render: a frame or all frames as SVG, drawn by the viewer's
// rules, and what the command refuses.
#include <gtest/gtest.h>
#include <quillon.h>

#include <png.h>

#include <array>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "RenderCommand.h"
#include "fixtures/IldaBuilder.h"
#include "support/TempDir.h"

namespace qln::tool {
namespace {

using qln::test::IldaBuilder;
using qln::test::ReadBytes;
using qln::test::TempDir;

// Frame 0: from a blanked lower left corner, lit to the lower right corner
// (colour 1) and on to the upper right one (colour 2); frames 1 and 2: a
// single point each.
IldaBuilder ThreeFrames() {
  IldaBuilder movie;
  movie.Frame2D({.frameNumber = 0, .totalFrames = 3}, {{.x = -20000, .y = -20000, .status = 0x40, .colorIndex = 1},
                                                       {.x = 20000, .y = -20000, .colorIndex = 1},
                                                       {.x = 20000, .y = 20000, .colorIndex = 2}});
  for (std::int16_t frame = 1; frame < 3; ++frame) {
    movie.Frame2D({.frameNumber = frame, .totalFrames = 3}, {{.x = 100, .y = 100, .colorIndex = 3}});
  }
  movie.EndHeader();
  return movie;
}

int Render(std::vector<std::string> arguments) {
  std::vector<char *> pointers;
  for (std::string &argument : arguments) {
    pointers.push_back(argument.data());
  }
  return RenderCommand(pointers);
}

std::string Colour(const MoviePoint &point) {
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", point.R, point.G, point.B);
  return text;
}

std::size_t Count(const std::string &text, const std::string &what) {
  std::size_t count = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
    ++count;
  }
  return count;
}

// The colours the library gives the fixture's points, read from a slot of its own.
std::vector<std::string> FixtureColours(const std::string &movie) {
  const std::int32_t slot = QLN_Readmovie(movie.c_str());
  std::vector<std::string> colours = {Colour(QLN_GetPoint(slot, 0, 1)), Colour(QLN_GetPoint(slot, 0, 2))};
  QLN_DeleteMovie(slot);
  return colours;
}

class RenderTest : public ::testing::Test {
 protected:
  void TearDown() override { EXPECT_EQ(QLN_DeleteAllmovies(), QLN_OK); }

  TempDir files_;
  std::string movie_ = files_.Write("movie.ild", ThreeFrames().Bytes());
};

TEST_F(RenderTest, FrameIsDrawnInItsColoursWithYUp) {
  const std::string target = files_.File("frame.svg");
  ASSERT_EQ(Render({movie_, "0", target}), 0);
  const std::string svg = ReadBytes(target);
  EXPECT_NE(svg.find("<svg"), std::string::npos);
  EXPECT_NE(svg.find("viewBox=\"0 0 1024.00 1024.00\""), std::string::npos);
  // Two lit moves, each its own colour; the blanked moves (into point 0, and
  // back to it from point 2) are not drawn.
  const std::vector<std::string> colours = FixtureColours(movie_);
  ASSERT_NE(colours[0], colours[1]);
  EXPECT_EQ(Count(svg, "<polyline"), 2u);
  const std::regex lowerSide("stroke=\"" + colours[0] + "\" points=\"([0-9.]+),([0-9.]+) ([0-9.]+),([0-9.]+)\"");
  const std::regex rightSide("stroke=\"" + colours[1] + "\" points=\"([0-9.]+),([0-9.]+) ([0-9.]+),([0-9.]+)\"");
  std::smatch lower;
  std::smatch right;
  ASSERT_TRUE(std::regex_search(svg, lower, lowerSide));
  ASSERT_TRUE(std::regex_search(svg, right, rightSide));
  // The lower side runs left to right below the middle; the right side
  // climbs from there: up is towards smaller SVG y.
  EXPECT_LT(std::stod(lower[1]), 512);
  EXPECT_GT(std::stod(lower[3]), 512);
  EXPECT_GT(std::stod(lower[2]), 512);
  EXPECT_DOUBLE_EQ(std::stod(right[2]), std::stod(lower[4]));
  EXPECT_LT(std::stod(right[4]), 512);
}

TEST_F(RenderTest, AllFramesMakeAGrid) {
  const std::string target = files_.File("all.svg");
  ASSERT_EQ(Render({movie_, "all", target}), 0);
  const std::string svg = ReadBytes(target);
  // Three frames: two columns, two rows of 160-pixel cells.
  EXPECT_NE(svg.find("viewBox=\"0 0 320.00 320.00\""), std::string::npos);
  for (const char *frame : {"frame-0", "frame-1", "frame-2"}) {
    EXPECT_NE(svg.find(frame), std::string::npos) << frame;
  }
  EXPECT_EQ(Count(svg, "<text"), 3u);
  // A single lit point dwells: a spot, in frames 1 and 2.
  EXPECT_EQ(Count(svg, "<circle"), 2u);
}

TEST_F(RenderTest, RefusalsLeaveTheTargetAlone) {
  struct Case {
    const char *name;
    std::vector<std::string> arguments;  // the target is appended
    int exitCode;
  };
  const Case cases[] = {
      {"frame not a number", {movie_, "x"}, 2},
      {"negative frame", {movie_, "-1"}, 2},
      {"frame beyond the movie", {movie_, "3"}, 1},
      {"movie missing", {files_.File("none.ild")}, 1},
      {"no target", {}, 2},
  };
  const std::string target = files_.WriteText("kept.svg", "old");
  for (const Case &c : cases) {
    std::vector<std::string> arguments = c.arguments;
    if (!arguments.empty()) {
      arguments.push_back(target);
    }
    EXPECT_EQ(Render(arguments), c.exitCode) << c.name;
    EXPECT_EQ(ReadBytes(target), "old") << c.name;
  }
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(files_.Path()), {}), 2) << "no files left behind";
}

struct Picture {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> rgba;
  std::array<std::uint8_t, 4> At(std::uint32_t x, std::uint32_t y) const {
    const std::size_t at = (static_cast<std::size_t>(y) * width + x) * 4;
    return {rgba[at], rgba[at + 1], rgba[at + 2], rgba[at + 3]};
  }
};

// The PNG file read back by libpng, as 8-bit RGBA.
Picture ReadPng(const std::string &path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  Picture picture;
  if (png_image_begin_read_from_file(&image, path.c_str()) == 0) {
    ADD_FAILURE() << path << ": " << image.message;
    return picture;
  }
  image.format = PNG_FORMAT_RGBA;
  picture.rgba.resize(PNG_IMAGE_SIZE(image));
  if (png_image_finish_read(&image, nullptr, picture.rgba.data(), 0, nullptr) == 0) {
    ADD_FAILURE() << path << ": " << image.message;
    return picture;
  }
  picture.width = image.width;
  picture.height = image.height;
  return picture;
}

std::array<std::uint8_t, 4> Opaque(const MoviePoint &point) { return {point.R, point.G, point.B, 255}; }

TEST_F(RenderTest, FrameIsPaintedAsPngByItsSuffix) {
  const std::string target = files_.File("frame.PNG");
  ASSERT_EQ(Render({movie_, "0", target}), 0);
  const Picture picture = ReadPng(target);
  ASSERT_EQ(picture.width, 1024u);
  ASSERT_EQ(picture.height, 1024u);
  const std::int32_t slot = QLN_Readmovie(movie_.c_str());
  const auto lower = Opaque(QLN_GetPoint(slot, 0, 1));
  const auto right = Opaque(QLN_GetPoint(slot, 0, 2));
  QLN_DeleteMovie(slot);
  ASSERT_NE(lower, right);
  // The square is drawn 1020 pixels wide, 2 in from each side, so +-20000
  // lands on pixel 200 or 823, Y up: the lower side runs along row 823, the
  // right side up column 823; the blanked moves and the rest stay black.
  const std::array<std::uint8_t, 4> black{0, 0, 0, 255};
  const struct {
    std::uint32_t x;
    std::uint32_t y;
    std::array<std::uint8_t, 4> colour;
  } pixels[] = {
      {200, 823, lower}, {500, 823, lower},   {822, 823, lower}, {500, 822, black}, {500, 824, black},
      {823, 200, right}, {823, 500, right},   {822, 500, black}, {824, 500, black}, {512, 512, black},
      {0, 0, black},     {1023, 1023, black}, {200, 200, black}, {199, 823, black},
  };
  for (const auto &pixel : pixels) {
    EXPECT_EQ(picture.At(pixel.x, pixel.y), pixel.colour) << pixel.x << "," << pixel.y;
  }
}

TEST_F(RenderTest, AllFramesMakeAPngGrid) {
  const std::string target = files_.File("all.png");
  ASSERT_EQ(Render({movie_, "all", target}), 0);
  const Picture picture = ReadPng(target);
  EXPECT_EQ(picture.width, 320u);
  EXPECT_EQ(picture.height, 320u);
  // Frame 1 (top right cell) shows its single point as a spot at the cell's middle.
  const std::int32_t slot = QLN_Readmovie(movie_.c_str());
  const auto spot = Opaque(QLN_GetPoint(slot, 1, 0));
  QLN_DeleteMovie(slot);
  EXPECT_EQ(picture.At(160 + 80, 79), spot);
  EXPECT_EQ(picture.At(80, 80), (std::array<std::uint8_t, 4>{0, 0, 0, 255}));
}

TEST_F(RenderTest, OnlySvgAndPngSuffixesAreTaken) {
  for (const char *name : {"x.jpg", "x", "x.svg.txt", "png"}) {
    const std::string target = files_.File(name);
    EXPECT_EQ(Render({movie_, target}), 2) << name;
    EXPECT_FALSE(std::filesystem::exists(target)) << name;
  }
  for (const char *name : {"x.Svg", "x.pNg"}) {
    EXPECT_EQ(Render({movie_, files_.File(name)}), 0) << name;
  }
}

}  // namespace
}  // namespace qln::tool
