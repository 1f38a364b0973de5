// SPDX-License-Identifier: MIT
// The PNG pictures' own line drawing: every pixel from end to end, none
// beside the line, and nothing outside the image.
#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "RasterImage.h"

namespace qln::tool {
namespace {

using Pixels = std::set<std::pair<std::int32_t, std::int32_t>>;

// The pixels that are not black.
Pixels Drawn(const RasterImage &image) {
  Pixels drawn;
  for (std::int32_t y = 0; y < image.Height(); ++y) {
    for (std::int32_t x = 0; x < image.Width(); ++x) {
      const auto pixel = image.Pixel(x, y);
      if (pixel[0] != 0 || pixel[1] != 0 || pixel[2] != 0) {
        drawn.insert({x, y});
      }
    }
  }
  return drawn;
}

TEST(RasterImage, LinesCoverThePixelsFromEndToEnd) {
  const struct {
    const char *name;
    render::ViewPoint from;
    render::ViewPoint to;
    Pixels pixels;
  } cases[] = {
      {"across", {1.5, 2.5}, {4.9, 2.0}, {{1, 2}, {2, 2}, {3, 2}, {4, 2}}},
      {"down", {3.2, 1.0}, {3.7, 3.99}, {{3, 1}, {3, 2}, {3, 3}}},
      {"backwards up", {3.0, 3.0}, {3.0, 1.0}, {{3, 1}, {3, 2}, {3, 3}}},
      {"diagonal", {0.5, 0.5}, {3.5, 3.5}, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
      {"steep", {0.5, 0.5}, {1.5, 4.5}, {{0, 0}, {0, 1}, {1, 2}, {1, 3}, {1, 4}}},
      {"one pixel", {2.1, 2.1}, {2.9, 2.9}, {{2, 2}}},
      {"beyond the edges, held at them",
       {-10, 7.5},
       {100, 7.5},
       {{0, 7}, {1, 7}, {2, 7}, {3, 7}, {4, 7}, {5, 7}, {6, 7}, {7, 7}}},
  };
  for (const auto &c : cases) {
    RasterImage image(8, 8);
    image.Line(c.from, c.to, {10, 20, 30});
    EXPECT_EQ(Drawn(image), c.pixels) << c.name;
  }
}

TEST(RasterImage, PixelsAreOpaqueRgbRowByRow) {
  RasterImage image(3, 2);
  image.Line({2.5, 1.5}, {2.5, 1.5}, {10, 20, 30});
  EXPECT_EQ(image.Rgba().size(), 3u * 2u * 4u);
  EXPECT_EQ(image.Pixel(2, 1), (std::array<std::uint8_t, 4>{10, 20, 30, 255}));
  EXPECT_EQ(image.Pixel(0, 0), (std::array<std::uint8_t, 4>{0, 0, 0, 255}));
  EXPECT_EQ(image.Rgba()[(1 * 3 + 2) * 4 + 1], 20) << "row 1, column 2";
}

TEST(RasterImage, ASpotIsThreePixelsAcrossAndKeptInside) {
  RasterImage image(4, 4);
  image.Spot({0.5, 0.5}, {1, 1, 1});
  EXPECT_EQ(Drawn(image), (Pixels{{0, 0}, {0, 1}, {1, 0}, {1, 1}}));
  image.Spot({2.5, 2.5}, {1, 1, 1});
  EXPECT_EQ(Drawn(image).size(), 4u + 9u - 1u);
}

}  // namespace
}  // namespace qln::tool
