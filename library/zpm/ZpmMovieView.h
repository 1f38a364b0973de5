// SPDX-License-Identifier: MIT
#pragma once

#include <climits>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "common/LoadState.h"
#include "common/MovieView.h"
#include "zpm/ZpmMovie.h"
#include "zpm/ZpmMovieBuilder.h"

namespace qln {

// A ZPM movie as a slot holds it, also the copy a conversion builds. Its
// own rules: every frame in the movie exists, and a point exists once the
// file holds its record whole; all ZPM movies share one fetch cursor; a
// ZPM load cannot be stopped or paused, and while any ZPM movie is below
// 100 % it answers every question about a load. The movie asked about is
// the one read from the file: a copy, which no export but the load status
// looks at while it is built, answers as a movie of no frames, and its
// points go only to the file it is written as.
class ZpmMovieView final : public WritableMovie {
 public:
  // The reader has no first-frame mode: a ZPM file is read whole or not at all.
  static constexpr bool kPreviews = false;

  // The name comes from the file, not from its path.
  explicit ZpmMovieView(const char *) noexcept {}
  ZpmMovieView(const char *, const ReadSettings &) noexcept {}

  Status Load(const ImageSource &source, const ReadSettings &settings, bool previewOnly) noexcept override;
  std::optional<std::int32_t> LoadStatusFor(const char *name) const noexcept override;
  // Granted at once, with or without a movie: there is nothing to stop.
  bool Stop() noexcept override { return true; }
  bool StopGrantedOnceGone() const noexcept override { return true; }

  const char *Name() const noexcept override { return movie_.GetName(); }
  std::int32_t FrameCount() const noexcept override {
    return movie_.GetNumOfFrames() < servedFrames_ ? movie_.GetNumOfFrames() : servedFrames_;
  }
  // ZPM points carry their own colours.
  std::int32_t ColorTableCount() const noexcept override { return 0; }
  std::int32_t ScannerHeadCount() const noexcept override { return 1; }
  // Its points carry their own colours.
  PaletteFileReader PaletteReader() const noexcept override { return nullptr; }
  void ApplyPalette(const RgbTable &) noexcept override {}

  std::int32_t PointsOfFrame(std::int32_t frame) const noexcept override;
  bool FrameExists(std::int32_t frame) const noexcept override;
  // Every ZPM frame is three-dimensional.
  std::int32_t Dimensions(std::int32_t frame) const noexcept override { return FrameExists(frame) ? 3 : -1; }
  std::optional<FrameFormat> FormatOfFrame(std::int32_t frame) const noexcept override {
    return FrameExists(frame) ? std::optional(FrameFormat::Zpm) : std::nullopt;
  }
  const char *FrameName(std::int32_t frame) const noexcept override;
  PointRecord Point(std::int32_t frame, std::int32_t point) const noexcept override;
  std::size_t Points(std::int32_t frame, std::int32_t first, RecordSink records) const noexcept override;

  // A ZPM frame has a name of its own and nothing else of a heading.
  FrameHeading Heading(std::int32_t frame) const noexcept override;
  bool FramePalette(std::int32_t, RgbTable &) const noexcept override { return false; }
  std::size_t ColourIndexes(std::int32_t, std::int32_t, std::span<std::uint8_t>) const noexcept override { return 0; }

  PointRecord FetchNext() noexcept override;
  void MoveCursorBefore(std::int32_t frame) noexcept override;

  void SetName(const char *name) noexcept override { copy_.SetName(name); }
  Status MakeFrame(std::int32_t frame, std::int32_t points) noexcept override;
  Status SetPoints(std::int32_t frame, std::int32_t first, std::span<const PointRecord> records) noexcept override;
  Expected<ByteImage> Image() noexcept override { return copy_.TakeImage(); }

 private:
  // Frames from 32768 on cannot be served, and with the mended rules they
  // are not counted.
  static constexpr std::int32_t kServableFrames = ZpmMovie::kServableFrames;

  ZpmMovie movie_;
  ZpmMovieBuilder copy_;
  LoadState load_;
  std::int32_t servedFrames_ = INT32_MAX;
};

}  // namespace qln
