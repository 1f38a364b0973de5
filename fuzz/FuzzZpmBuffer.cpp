// SPDX-License-Identifier: MIT
// The ZPM reader over any bytes. A copy of whatever it reads must write
// out; what that writes must read back completely and its copy write out
// byte for byte the same.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <utility>

#include "common/LoadState.h"
#include "fuzz/FuzzSupport.h"
#include "zpm/ZpmMovie.h"
#include "zpm/ZpmMovieBuilder.h"

namespace {

using qln::ByteImage;
using qln::LoadState;
using qln::ZpmMovie;
using qln::ZpmMovieBuilder;
using qln::fuzz::Require;

constexpr std::int32_t kLargestRoundTrip = 1024;

void CheckMovie(const ZpmMovie &movie, const LoadState &load, bool complete, std::span<const std::uint8_t> image) {
  const bool hasHeader = image.size() >= ZpmMovie::kHeaderSize && image[0] == 'M' && image[1] == 'C';
  Require(hasHeader || (!complete && movie.GetNumOfFrames() == 0), "a rejected header leaves the movie empty");
  Require(static_cast<std::size_t>(movie.GetNumOfFrames()) <= ZpmMovieBuilder::kMaxFrames, "at most 65535 frames");
  Require(!complete || load.Percent() == 100, "a complete read ends at 100 %");
  Require(load.Percent() >= 0 && load.Percent() <= 100, "load status within 0..100");
  // Frames before the one where the image broke off are whole, those after
  // it are as constructed.
  bool brokenOff = false;
  // Frame indices keep their low 16 bits, so frames from 32768 on are
  // carried through the file but reach no caller.
  for (std::int32_t f = 32768; f < movie.GetNumOfFrames(); ++f) {
    Require(movie.GetPointsOfFrame(f) == -1, "frames from 32768 on answer as absent");
  }
  for (std::int32_t f = 0; f < std::min(movie.GetNumOfFrames(), 32768); ++f) {
    const std::int32_t points = movie.GetPointsOfFrame(f);
    Require(points >= 0 && static_cast<std::size_t>(points) <= ZpmMovieBuilder::kMaxPointsPerFrame,
            "a frame holds 0..32767 points");
    for (std::int32_t p = 0; p < points; ++p) {
      const std::uint8_t *point = movie.Record(f, p);
      Require(point != nullptr || !complete, "a complete read sets every point");
      Require(point == nullptr || !brokenOff, "nothing is set behind the point where the image broke off");
      brokenOff = brokenOff || point == nullptr;
    }
  }
}

// Every frame with its count and every point the file holds whole, as a
// conversion copies them.
ByteImage Write(const ZpmMovie &movie) {
  ZpmMovieBuilder copy;
  copy.SetName(movie.GetName());
  for (std::int32_t f = 0; f < movie.GetNumOfFrames(); ++f) {
    Require(copy.MakeFrame(f, movie.GetPointsOfFrame(f)), "every frame the reader finds can be copied");
    for (std::int32_t p = 0; p < movie.GetPointsOfFrame(f); ++p) {
      if (const std::uint8_t *record = movie.Record(f, p)) {
        Require(copy.SetPoint(f, p, qln::zpm::PointOf(record, static_cast<std::int16_t>(f))), "a point is copied");
      }
    }
  }
  const std::uint64_t size = copy.GetFileSize();
  qln::Expected<ByteImage> image = copy.TakeImage();
  Require(image.has_value(), "a copy of every movie the reader builds writes out");
  Require(image->Bytes().size() == size, "the image is as long as the movie's file size");
  return std::move(*image);
}

ByteImage Owned(std::span<const std::uint8_t> bytes) {
  qln::Expected<ByteImage> image = ByteImage::Allocate(bytes.size());
  Require(image.has_value(), "the input fits in memory");
  if (!bytes.empty()) {
    std::memcpy(image->Bytes().data(), bytes.data(), bytes.size());
  }
  return std::move(*image);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  const std::span<const std::uint8_t> input(data, size);
  ZpmMovie movie;
  LoadState load;
  const bool complete = movie.Read(Owned(input), load).has_value();
  CheckMovie(movie, load, complete, input);

  const ByteImage first = Write(movie);
  Require(!complete || first.Bytes().size() <= size, "a complete read consumed what it writes");
  // Reading back thousands of empty frames adds time, not cases.
  if (movie.GetNumOfFrames() > kLargestRoundTrip) {
    return 0;
  }
  ZpmMovie again;
  LoadState reload;
  Require(again.Read(Owned(first.Bytes()), reload).has_value(), "what the writer writes reads back completely");
  const ByteImage second = Write(again);
  Require(std::ranges::equal(second.Bytes(), first.Bytes()), "writing what was read back gives the same image");
  return 0;
}
