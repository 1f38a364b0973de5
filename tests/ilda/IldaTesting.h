// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <span>

#include "common/LoadState.h"
#include "fixtures/IldaBuilder.h"
#include "ilda/IldaMovie.h"
#include "ilda/ReadIlda.h"

namespace qln::test {

// A movie with the load that steers its read, as a slot holds them.
struct SteeredMovie : IldaMovie {
  LoadState load;
};

// A movie as the reader finds it when it walks the sections: colour table 0
// with the default palette, nothing else.
inline std::unique_ptr<SteeredMovie> NewMovie() {
  auto movie = std::make_unique<SteeredMovie>();
  static_cast<void>(movie->AddColorTable());
  movie->GetColorTable(0)->SetDefaultPalette();
  return movie;
}

// The walk over a file image's sections, steered by the movie's own load.
inline Status ReadSections(ReadIlda &reader, std::span<const std::uint8_t> image, SteeredMovie &movie,
                           std::int32_t readingPriority = 0, bool previewOnly = false,
                           const ReadSettings &settings = {}) {
  movie.load.SetReadingPriority(readingPriority);
  return reader.ReadSections(image, movie, movie.load, previewOnly, settings);
}

// Point j of a test frame numbered f: distinct in every field, negative
// coordinates included, so that byte order and field offsets show.
inline IldaBuilder::Point TestPoint(int f, int j) {
  return {static_cast<std::int16_t>(-300 * f - j - 1), static_cast<std::int16_t>(0x1234 + j),
          static_cast<std::int16_t>(-32768 + f), 0, static_cast<std::uint8_t>(10 + j)};
}

inline std::vector<IldaBuilder::Point> TestPoints(int f, int count) {
  std::vector<IldaBuilder::Point> points;
  for (int j = 0; j < count; ++j) {
    points.push_back(TestPoint(f, j));
  }
  return points;
}

// Frames numbered first .. first + count - 1 with `points` test points each.
inline IldaBuilder &AddTestFrames(IldaBuilder &builder, int count, int points, int first = 0) {
  for (int f = 0; f < count; ++f) {
    IldaBuilder::FrameHeader header;
    header.frameNumber = static_cast<std::int16_t>(first + f);
    header.totalFrames = static_cast<std::int16_t>(count);
    builder.Frame3D(header, TestPoints(f, points));
  }
  return builder;
}

}  // namespace qln::test
