// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace qln::bench {

enum class MovieFormat { Ilda3D, Ilda2D, IldaWithPalettes, Ilda2DTrueColour, Zpm };

// What a benchmark movie is made of. Every frame has the same number of
// points, and no point is one the library would take as absent, so every
// frame is served and converted whole.
struct MovieShape {
  std::string name;
  MovieFormat format;
  std::int32_t frames;
  std::int32_t pointsPerFrame;
  bool large;  // only made and measured when asked for
};

struct Movie {
  MovieShape shape;
  std::string path;
  std::uint64_t fileBytes;

  bool IsZpm() const { return shape.format == MovieFormat::Zpm; }
  std::int64_t Points() const { return std::int64_t{shape.frames} * shape.pointsPerFrame; }
  bool IsTrueColour() const { return shape.format == MovieFormat::Ilda2DTrueColour; }
  // Bytes one point takes in the library's model (the loaded movie): a
  // true-colour point keeps its colour beside its 8 bytes.
  std::size_t ModelPointBytes() const { return IsZpm() ? 12 : IsTrueColour() ? 11 : 8; }
};

// The movies the suite measures; the large ones only when `withLarge`.
std::vector<MovieShape> BenchmarkShapes(bool withLarge);

// The same seed gives the same bytes on every machine: the points come from
// the raw output of a std::mt19937, whose sequence the language fixes.
std::vector<std::uint8_t> MakeImage(const MovieShape &shape, std::uint32_t seed);

// Writes the movie into `folder` and describes it.
Movie WriteMovie(const MovieShape &shape, std::uint32_t seed, const std::filesystem::path &folder);

}  // namespace qln::bench
