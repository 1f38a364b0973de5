// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>

#include "common/Cursor.h"
#include "common/LoadState.h"
#include "common/MovieView.h"
#include "ilda/ExpandedColours.h"
#include "ilda/IldaMovie.h"

namespace qln {

// An ILDA movie as a slot holds it. Its own rules: a frame without points
// and a point whose fields are all zero do not exist; each movie has its own
// fetch cursor; its load is watched by the path it was read from, and can
// be stopped.
class IldaMovieView final : public MovieView {
 public:
  // A preview reads up to the first frame.
  static constexpr bool kPreviews = true;

  // The movie is named after the path it is to be read from before the
  // read begins, so that its load can be watched by that name at once. A
  // path longer than the movie name holds is kept whole beside it, so that
  // its load can be watched by the path the caller knows as well.
  explicit IldaMovieView(const char *path) noexcept;
  IldaMovieView(const char *path, const ReadSettings &) noexcept : IldaMovieView(path) {}

  Status Load(const ImageSource &source, const ReadSettings &settings, bool previewOnly) noexcept override;
  std::optional<std::int32_t> LoadStatusFor(const char *name) const noexcept override;
  bool Stop() noexcept override;
  bool StopGrantedOnceGone() const noexcept override { return false; }

  const char *Name() const noexcept override { return movie_.GetMovieName(); }
  std::int32_t FrameCount() const noexcept override { return movie_.GetNumOfFrames(); }
  std::int32_t ColorTableCount() const noexcept override { return movie_.GetNumOfColorTables(); }
  std::int32_t ScannerHeadCount() const noexcept override { return movie_.GetNumOfScannerHeads(); }
  PaletteFileReader PaletteReader() const noexcept override;
  void ApplyPalette(const RgbTable &colours) noexcept override;

  std::int32_t PointsOfFrame(std::int32_t frame) const noexcept override;
  bool FrameExists(std::int32_t frame) const noexcept override;
  std::int32_t Dimensions(std::int32_t frame) const noexcept override;
  std::optional<FrameFormat> FormatOfFrame(std::int32_t frame) const noexcept override;
  const char *FrameName(std::int32_t frame) const noexcept override;
  PointRecord Point(std::int32_t frame, std::int32_t point) const noexcept override;
  std::size_t Points(std::int32_t frame, std::int32_t first, RecordSink records) const noexcept override;

  FrameHeading Heading(std::int32_t frame) const noexcept override;
  bool FramePalette(std::int32_t frame, RgbTable &palette) const noexcept override;
  std::size_t ColourIndexes(std::int32_t frame, std::int32_t first,
                            std::span<std::uint8_t> indexes) const noexcept override;

  PointRecord FetchNext() noexcept override;
  void MoveCursorBefore(std::int32_t frame) noexcept override { cursor_.MoveBefore(frame); }

 private:
  IldaMovie movie_;
  ExpandedColours expandedColours_;
  std::unique_ptr<char[]> wholePath_;
  LoadState load_;
  Cursor cursor_;
};

}  // namespace qln
