// SPDX-License-Identifier: MIT
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include "common/LoadState.h"
#include "zpm/ZpmMovie.h"
#include "zpm/ZpmMovieBuilder.h"
#include "zpm/ZpmRecord.h"

namespace qln::test {

// A movie with the load that steers its read, as a slot holds them.
struct SteeredMovie : ZpmMovie {
  LoadState load;
};

// The image is copied into a block of its own size, as a file is read, so
// that any read past its end is caught.
inline Status Read(SteeredMovie &movie, std::span<const std::uint8_t> image) {
  Expected<ByteImage> file = ByteImage::Allocate(image.size());
  if (!file) {
    return Unexpected{file.error()};
  }
  if (!image.empty()) {
    std::memcpy(file->Bytes().data(), image.data(), image.size());
  }
  return movie.Read(std::move(*file), movie.load);
}

// The built movie's file image; the movie is spent.
inline std::vector<std::uint8_t> Write(ZpmMovieBuilder &movie) {
  const std::uint64_t size = movie.GetFileSize();
  const Expected<ByteImage> image = movie.TakeImage();
  EXPECT_TRUE(image);
  if (!image) {
    return {};
  }
  EXPECT_EQ(image->Bytes().size(), size);
  return {image->Bytes().begin(), image->Bytes().end()};
}
inline std::vector<std::uint8_t> Write(ZpmMovieBuilder &&movie) { return Write(movie); }

// The points a movie serves copied into a built movie, as a conversion
// copies them: every frame with its count, every point the file holds whole.
inline ZpmMovieBuilder CopyOf(const ZpmMovie &movie) {
  ZpmMovieBuilder copy;
  copy.SetName(movie.GetName());
  for (std::int32_t frame = 0; frame < movie.GetNumOfFrames(); ++frame) {
    EXPECT_TRUE(copy.MakeFrame(frame, movie.GetPointsOfFrame(frame)));
    for (std::int32_t point = 0; point < movie.GetPointsOfFrame(frame); ++point) {
      if (const std::uint8_t *record = movie.Record(frame, point)) {
        EXPECT_TRUE(copy.SetPoint(frame, point, zpm::PointOf(record, static_cast<std::int16_t>(frame))));
      }
    }
  }
  return copy;
}

inline PointRecord Point(std::int16_t x, std::int16_t y, std::int16_t z, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                         std::uint8_t blanked) {
  return record::Make(x, y, z, blanked != 0 ? record::kBlanked : std::uint8_t{0}, r, g, b, 0);
}

// Checks that the file holds the point whole, with exactly these values.
inline void ExpectPoint(const std::uint8_t *record, std::int16_t x, std::int16_t y, std::int16_t z, std::uint8_t r,
                        std::uint8_t g, std::uint8_t b, std::uint8_t blanked) {
  ASSERT_NE(record, nullptr);
  const PointRecord point = zpm::PointOf(record, 0);
  EXPECT_EQ(point.x, x);
  EXPECT_EQ(point.y, y);
  EXPECT_EQ(point.z, z);
  EXPECT_EQ(point.r, r);
  EXPECT_EQ(point.g, g);
  EXPECT_EQ(point.b, b);
  EXPECT_EQ(point.blanking, blanked != 0 ? record::kBlanked : 0);
}

}  // namespace qln::test
