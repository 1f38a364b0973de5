// SPDX-License-Identifier: MIT
// quillon render: a frame or all frames as SVG, drawn by the viewer's
// rules, and what the command refuses.
#include <gtest/gtest.h>
#include <quillon.h>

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
  return RenderCommand(static_cast<int>(pointers.size()), pointers.data());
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

}  // namespace
}  // namespace qln::tool
