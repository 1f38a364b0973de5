// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "common/ByteImage.h"
#include "common/Expected.h"
#include "common/FrameLook.h"
#include "common/ImageSource.h"
#include "common/PointRecord.h"
#include "common/ReadSettings.h"
#include "common/RecordSink.h"

namespace qln {

// What reading a palette file gave: the colours the table is to hold (its
// defaults when the file could not be used) and whether the file was used.
struct PaletteColours {
  Status read;
  RgbTable colours;
};

// Reads the palette file at `path` (the empty path asks for the default
// colours). It touches no movie, so it runs without the table's lock.
using PaletteFileReader = PaletteColours (*)(const char *path) noexcept;

// What a frame was read from.
enum class FrameFormat : std::uint8_t {
  Ilda3D,
  Ilda2D,
  Ilda3DTrueColour,
  Ilda2DTrueColour,
  // An indexed frame whose colours a true-colour table before it gave.
  Ilda3DColourTable,
  Ilda2DColourTable,
  Zpm,
};

// A movie in a slot of the table, whatever its format. Each format answers
// these in its own terms: which of its frames and points exist, where its
// fetch cursor lives, how its load is watched and stopped. The floor above
// knows no format but through here.
//
// Load runs on the loading thread without the table's lock; meanwhile only
// LoadStatusFor and Stop are called, from other threads under the lock.
// Every other call is made under the lock, after the load, and the const
// calls from several threads at once: they write nothing shared but what
// they publish whole by one atomic exchange (an ILDA movie's expanded looks
// of a frame). FetchNext and MoveCursorBefore run one at a time, beside const
// calls, so they may write the cursor alone; ApplyPalette runs with no other
// call beside it.
class MovieView {
 public:
  virtual ~MovieView() = default;

  // Reads the movie from its file or from bytes in memory. On failure the
  // slot is emptied again; a movie that keeps what it read so far succeeds.
  virtual Status Load(const ImageSource &source, const ReadSettings &settings, bool previewOnly) noexcept = 0;
  // The movie's progress in percent when it answers a question about the
  // load of `name` (which may be null), nothing otherwise.
  virtual std::optional<std::int32_t> LoadStatusFor(const char *name) const noexcept = 0;
  // Asks a running load to end; false when it cannot be asked.
  virtual bool Stop() noexcept = 0;
  // What a stop asked of the slot gets once this movie has left it.
  virtual bool StopGrantedOnceGone() const noexcept = 0;

  // Null when the movie has no name.
  virtual const char *Name() const noexcept = 0;
  virtual std::int32_t FrameCount() const noexcept = 0;
  virtual std::int32_t ColorTableCount() const noexcept = 0;
  virtual std::int32_t ScannerHeadCount() const noexcept = 0;
  // How the movie takes a palette file into the colour table that palettes
  // replace: the file is read and parsed by PaletteReader's function
  // without the table's lock (it may be a FIFO or a slow path), and what
  // that gave is applied under it. Null for a movie that takes none.
  virtual PaletteFileReader PaletteReader() const noexcept = 0;
  virtual void ApplyPalette(const RgbTable &colours) noexcept = 0;

  // The frame's stored points, those that do not exist included; -1 for a
  // frame number outside the movie.
  virtual std::int32_t PointsOfFrame(std::int32_t frame) const noexcept = 0;
  virtual bool FrameExists(std::int32_t frame) const noexcept = 0;
  // 2 or 3 for a frame that exists, -1 otherwise.
  virtual std::int32_t Dimensions(std::int32_t frame) const noexcept = 0;
  // For a frame that exists.
  virtual std::optional<FrameFormat> FormatOfFrame(std::int32_t frame) const noexcept = 0;
  // The name of a frame that exists, null otherwise; it lives as long as
  // the movie.
  virtual const char *FrameName(std::int32_t frame) const noexcept = 0;
  // The record of a point that exists, or the no-point record.
  virtual PointRecord Point(std::int32_t frame, std::int32_t point) const noexcept = 0;
  // The records of the points that exist from `first` on, up to the sink's
  // size: fewer mean that the frame ends there. The count written.
  virtual std::size_t Points(std::int32_t frame, std::int32_t first, RecordSink records) const noexcept = 0;

  // What a file that heads its frames keeps of the frame, also of one
  // without points; empty texts for a frame number outside the movie.
  virtual FrameHeading Heading(std::int32_t frame) const noexcept = 0;
  // For a frame whose points are colour indexes: the colours they select,
  // and true. False for a movie whose points carry their own colours.
  virtual bool FramePalette(std::int32_t frame, RgbTable &palette) const noexcept = 0;
  // The colour index of every stored point position from `first` on, those
  // that do not exist included, up to the span's size: the count written,
  // 0 for a movie whose points carry their own colours.
  virtual std::size_t ColourIndexes(std::int32_t frame, std::int32_t first,
                                    std::span<std::uint8_t> indexes) const noexcept = 0;

  // Moves the movie's fetch cursor on and gives the point it lands on.
  virtual PointRecord FetchNext() noexcept = 0;
  // Puts the fetch cursor before point 0 of the frame.
  virtual void MoveCursorBefore(std::int32_t frame) noexcept = 0;
};

// A movie that can also be built point by point and written as a file: the
// copy a conversion makes. Its writer gives the whole file's bytes, which
// the file layer then writes.
class WritableMovie : public MovieView {
 public:
  virtual void SetName(const char *name) noexcept = 0;
  // Makes the frame, and in it `points` point positions, unset as far as
  // they are new, with the frames before it as needed.
  virtual Status MakeFrame(std::int32_t frame, std::int32_t points) noexcept = 0;
  // Sets the points from `first` on, one after the other, making the
  // frames and points before them as needed.
  virtual Status SetPoints(std::int32_t frame, std::int32_t first, std::span<const PointRecord> records) noexcept = 0;
  // Hands the file's bytes over, once: the movie is spent afterwards.
  virtual Expected<ByteImage> Image() noexcept = 0;
};

}  // namespace qln
