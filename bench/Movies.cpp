// SPDX-License-Identifier: MIT
#include "bench/Movies.h"

#include <fstream>
#include <random>
#include <stdexcept>

#include "fixtures/IldaBuilder.h"
#include "fixtures/ZpmBuilder.h"

namespace qln::bench {
namespace {

using test::IldaBuilder;
using test::ZpmBuilder;

constexpr std::int32_t kSmallFrames = 600;
constexpr std::int32_t kLargeFrames = 16 * kSmallFrames;
constexpr std::int32_t kPointsPerFrame = 800;
// The true-colour movie of the large set is shaped as show software of today
// writes them: 8 000 frames of 1 000 points.
constexpr std::int32_t kLargeTrueColourFrames = 8000;
constexpr std::int32_t kLargeTrueColourPoints = 1000;
// A palette section before every tenth frame: 61 colour tables in all, well
// inside the 255 a movie can hold.
constexpr std::int32_t kFramesPerPalette = 10;
constexpr std::uint8_t kBlankedStatus = 0x40;
constexpr std::uint8_t kLastPointStatus = 0x80;

// Raw engine output only: the distributions of <random> may differ between
// standard libraries, the engine's sequence may not.
class PointSource {
 public:
  explicit PointSource(std::uint32_t seed) : engine_(seed) {}

  IldaBuilder::Point Next(bool last) {
    const auto a = static_cast<std::uint32_t>(engine_());
    const auto b = static_cast<std::uint32_t>(engine_());
    IldaBuilder::Point point;
    point.x = static_cast<std::int16_t>(a & 0xFFFFu);
    point.y = static_cast<std::int16_t>(a >> 16);
    point.z = static_cast<std::int16_t>(b & 0xFFFFu);
    // One point in sixteen is blanked, as where the beam jumps between shapes.
    point.status = static_cast<std::uint8_t>(((b >> 16) & 0xFu) == 0 ? kBlankedStatus : 0);
    point.colorIndex = static_cast<std::uint8_t>(b >> 24);
    if (point.x == 0 && point.y == 0 && point.z == 0 && point.status == 0 && point.colorIndex == 0) {
      point.colorIndex = 1;  // an all-zero point would end its frame for the exports
    }
    if (last) {
      point.status = static_cast<std::uint8_t>(point.status | kLastPointStatus);
    }
    return point;
  }

  IldaBuilder::Rgb Colour() {
    const auto c = static_cast<std::uint32_t>(engine_());
    return {static_cast<std::uint8_t>(c), static_cast<std::uint8_t>(c >> 8), static_cast<std::uint8_t>(c >> 16)};
  }

 private:
  std::mt19937 engine_;
};

std::vector<IldaBuilder::Point> FramePoints(PointSource &source, std::int32_t count) {
  std::vector<IldaBuilder::Point> points;
  points.reserve(static_cast<std::size_t>(count));
  for (std::int32_t i = 0; i < count; ++i) {
    points.push_back(source.Next(i + 1 == count));
  }
  return points;
}

// The same points with a colour of their own, made from their index.
std::vector<IldaBuilder::ColourPoint> TrueColourPoints(const std::vector<IldaBuilder::Point> &points) {
  std::vector<IldaBuilder::ColourPoint> coloured;
  coloured.reserve(points.size());
  for (const IldaBuilder::Point &p : points) {
    const std::uint8_t c = p.colorIndex;
    coloured.push_back({p.x, p.y, 0, p.status, c, static_cast<std::uint8_t>(c * 3), static_cast<std::uint8_t>(c * 7)});
  }
  return coloured;
}

std::vector<std::uint8_t> MakeIlda(const MovieShape &shape, PointSource &source) {
  IldaBuilder builder;
  for (std::int32_t f = 0; f < shape.frames; ++f) {
    if (shape.format == MovieFormat::IldaWithPalettes && f % kFramesPerPalette == 0) {
      std::vector<IldaBuilder::Rgb> colours;
      for (int c = 0; c < 256; ++c) {
        colours.push_back(source.Colour());
      }
      builder.Palette(colours);
    }
    IldaBuilder::FrameHeader header;
    header.name = "bench";
    header.frameNumber = static_cast<std::int16_t>(f);
    header.totalFrames = static_cast<std::int16_t>(shape.frames);
    const auto points = FramePoints(source, shape.pointsPerFrame);
    if (shape.format == MovieFormat::Ilda2DTrueColour) {
      builder.Frame2DTrueColour(header, TrueColourPoints(points));
    } else if (shape.format == MovieFormat::Ilda2D) {
      builder.Frame2D(header, points);
    } else {
      builder.Frame3D(header, points);
    }
  }
  builder.EndHeader();
  const auto bytes = builder.Bytes();
  return {bytes.begin(), bytes.end()};
}

std::vector<std::uint8_t> MakeZpm(const MovieShape &shape, PointSource &source) {
  ZpmBuilder builder;
  builder.Movie(static_cast<std::uint16_t>(shape.frames), "bench");
  for (std::int32_t f = 0; f < shape.frames; ++f) {
    builder.Frame(static_cast<std::uint16_t>(shape.pointsPerFrame), "bench frame");
    for (std::int32_t i = 0; i < shape.pointsPerFrame; ++i) {
      const IldaBuilder::Point p = source.Next(false);
      const std::uint8_t c = p.colorIndex;
      builder.Point(p.x, p.y, p.z, c, static_cast<std::uint8_t>(c * 3), static_cast<std::uint8_t>(c * 7),
                    p.status == kBlankedStatus ? 1 : 0);
    }
  }
  return builder.Bytes();
}

}  // namespace

std::vector<MovieShape> BenchmarkShapes(bool withLarge) {
  std::vector<MovieShape> shapes = {
      {"ilda3d-4M", MovieFormat::Ilda3D, kSmallFrames, kPointsPerFrame, false},
      {"ilda2d-4M", MovieFormat::Ilda2D, kSmallFrames, kPointsPerFrame, false},
      {"ildapal-4M", MovieFormat::IldaWithPalettes, kSmallFrames, kPointsPerFrame, false},
      {"ilda5-4M", MovieFormat::Ilda2DTrueColour, kSmallFrames, kPointsPerFrame, false},
      {"zpm-4M", MovieFormat::Zpm, kSmallFrames, kPointsPerFrame, false},
  };
  if (withLarge) {
    shapes.push_back({"ilda3d-64M", MovieFormat::Ilda3D, kLargeFrames, kPointsPerFrame, true});
    shapes.push_back({"ilda2d-64M", MovieFormat::Ilda2D, kLargeFrames, kPointsPerFrame, true});
    shapes.push_back({"zpm-64M", MovieFormat::Zpm, kLargeFrames, kPointsPerFrame, true});
    shapes.push_back(
        {"ilda5-64M", MovieFormat::Ilda2DTrueColour, kLargeTrueColourFrames, kLargeTrueColourPoints, true});
  }
  return shapes;
}

std::vector<std::uint8_t> MakeImage(const MovieShape &shape, std::uint32_t seed) {
  PointSource source(seed);
  return shape.format == MovieFormat::Zpm ? MakeZpm(shape, source) : MakeIlda(shape, source);
}

Movie WriteMovie(const MovieShape &shape, std::uint32_t seed, const std::filesystem::path &folder) {
  const std::vector<std::uint8_t> image = MakeImage(shape, seed);
  const std::filesystem::path path = folder / (shape.name + (shape.format == MovieFormat::Zpm ? ".zpm" : ".ild"));
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char *>(image.data()), static_cast<std::streamsize>(image.size()));
  if (!out) {
    throw std::runtime_error("cannot write " + path.string());
  }
  return {shape, path.string(), image.size()};
}

}  // namespace qln::bench
