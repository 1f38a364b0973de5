// SPDX-License-Identifier: MIT
// Writes the sample movies that Quillscope and the quillon tool are tried
// on: a 3D ILDA movie, a 2D ILDA movie with its own palette, a ZPM movie,
// and the ZPM movie's star as a true-colour ILDA movie.
//
//   make-samples FOLDER
#include <cmath>
#include <cstdio>
#include <fstream>
#include <numbers>
#include <span>
#include <string>
#include <vector>

#include "fixtures/IldaBuilder.h"
#include "fixtures/ZpmBuilder.h"

namespace {

using qln::test::IldaBuilder;
using qln::test::ZpmBuilder;

constexpr double kFullCircle = 2.0 * std::numbers::pi;
constexpr double kScale = 20000.0;
constexpr std::uint8_t kBlanked = 0x40;
constexpr std::uint8_t kLastPoint = 0x80;

std::int16_t Coordinate(double unit) { return static_cast<std::int16_t>(std::lround(unit * kScale)); }

// A spiral turning about the vertical axis: frame f of n is turned by f/n of
// a full circle. The first point is blanked, to move the beam into place.
std::vector<IldaBuilder::Point> SpiralFrame(int frame, int frames, int points) {
  std::vector<IldaBuilder::Point> result;
  const double turn = kFullCircle * frame / frames;
  for (int i = 0; i < points; ++i) {
    const double t = static_cast<double>(i) / (points - 1);
    const double angle = 3.0 * kFullCircle * t;
    const double x = t * std::cos(angle);
    const double z = t * std::sin(angle);
    std::uint8_t status = i == 0 ? kBlanked : 0;
    if (i == points - 1) {
      status |= kLastPoint;
    }
    result.push_back({Coordinate(x * std::cos(turn) - z * std::sin(turn)), Coordinate(2.0 * t - 1.0),
                      Coordinate(x * std::sin(turn) + z * std::cos(turn)), status,
                      static_cast<std::uint8_t>((i * 56) / points)});
  }
  return result;
}

// A square that breathes, its four sides in the four colours of the palette.
std::vector<IldaBuilder::Point> SquareFrame(int frame, int frames) {
  const double size = 0.4 + 0.4 * std::sin(kFullCircle * frame / frames);
  const double corners[5][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}, {-1, -1}};
  constexpr int kPerSide = 12;
  std::vector<IldaBuilder::Point> result;
  for (int side = 0; side < 4; ++side) {
    for (int i = 0; i < kPerSide; ++i) {
      const double t = static_cast<double>(i) / kPerSide;
      const double x = corners[side][0] + t * (corners[side + 1][0] - corners[side][0]);
      const double y = corners[side][1] + t * (corners[side + 1][1] - corners[side][1]);
      const bool first = side == 0 && i == 0;
      result.push_back({Coordinate(x * size), Coordinate(y * size), 0, first ? kBlanked : std::uint8_t{0},
                        static_cast<std::uint8_t>(side)});
    }
  }
  result.back().status |= kLastPoint;
  return result;
}

IldaBuilder Spiral() {
  constexpr int kFrames = 48;
  IldaBuilder movie;
  for (int f = 0; f < kFrames; ++f) {
    movie.Frame3D(
        {.name = "Spiral", .company = "Quillon", .frameNumber = static_cast<std::int16_t>(f), .totalFrames = kFrames},
        SpiralFrame(f, kFrames, 120));
  }
  movie.EndHeader();
  return movie;
}

IldaBuilder Square() {
  constexpr int kFrames = 30;
  IldaBuilder movie;
  movie.Palette({{255, 64, 0}, {255, 220, 0}, {0, 200, 255}, {180, 0, 255}});
  for (int f = 0; f < kFrames; ++f) {
    movie.Frame2D(
        {.name = "Square", .company = "Quillon", .frameNumber = static_cast<std::int16_t>(f), .totalFrames = kFrames},
        SquareFrame(f, kFrames));
  }
  movie.EndHeader();
  return movie;
}

// A five-pointed star drawn in one stroke, vertex to every second vertex,
// its colour running round the hue circle as it is drawn; the first point
// of a frame is blanked.
constexpr int kStarFrames = 24;

std::vector<IldaBuilder::ColourPoint> StarFrame(int frame) {
  constexpr int kSegments = 5;
  constexpr int kPerSegment = 20;
  const auto vertex = [](int k, double radius, int axis) {
    const double angle = std::numbers::pi / 2 + k * 2.0 * kFullCircle / kSegments;
    return radius * (axis == 0 ? std::cos(angle) : std::sin(angle));
  };
  const auto channel = [](double t, double offset) {
    return static_cast<std::uint8_t>(std::lround(127.5 + 127.5 * std::cos(kFullCircle * (t - offset / 3.0))));
  };
  std::vector<IldaBuilder::ColourPoint> points;
  const double radius = 0.6 + 0.3 * std::cos(kFullCircle * frame / kStarFrames);
  for (int i = 0; i <= kSegments * kPerSegment; ++i) {
    const int k = i / kPerSegment;
    const double s = static_cast<double>(i % kPerSegment) / kPerSegment;
    const double x = vertex(k, radius, 0) + s * (vertex(k + 1, radius, 0) - vertex(k, radius, 0));
    const double y = vertex(k, radius, 1) + s * (vertex(k + 1, radius, 1) - vertex(k, radius, 1));
    const double t = static_cast<double>(i) / (kSegments * kPerSegment);
    points.push_back({Coordinate(x), Coordinate(y), 0, i == 0 ? kBlanked : std::uint8_t{0}, channel(t, 0),
                      channel(t, 1), channel(t, 2)});
  }
  points.back().status |= kLastPoint;
  return points;
}

ZpmBuilder Star() {
  ZpmBuilder movie;
  movie.Movie(kStarFrames, "Star");
  for (int f = 0; f < kStarFrames; ++f) {
    const auto points = StarFrame(f);
    movie.Frame(static_cast<std::uint16_t>(points.size()), "Star frame " + std::to_string(f));
    for (const IldaBuilder::ColourPoint &p : points) {
      movie.Point(p.x, p.y, 0, p.red, p.green, p.blue, (p.status & kBlanked) != 0 ? 1 : 0);
    }
  }
  return movie;
}

// The same star as a true-colour ILDA movie (format 5), as show software of
// today writes them.
IldaBuilder TrueColourStar() {
  IldaBuilder movie;
  for (int f = 0; f < kStarFrames; ++f) {
    movie.Frame2DTrueColour(
        {.name = "Star", .company = "Quillon", .frameNumber = static_cast<std::int16_t>(f), .totalFrames = kStarFrames},
        StarFrame(f));
  }
  movie.EndHeader();
  return movie;
}

bool Save(const std::string &path, std::span<const std::uint8_t> bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) {
    std::fprintf(stderr, "make-samples: cannot write %s\n", path.c_str());
  }
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char **argv) {
  if (argc != 2) {
    std::fputs("usage: make-samples FOLDER\n", stderr);
    return 2;
  }
  const std::string folder = argv[1];
  const bool saved =
      Save(folder + "/spiral-3d.ild", Spiral().Bytes()) && Save(folder + "/square-2d-palette.ild", Square().Bytes()) &&
      Save(folder + "/star.zpm", Star().Image()) && Save(folder + "/star-true-colour.ild", TrueColourStar().Bytes());
  return saved ? 0 : 1;
}
