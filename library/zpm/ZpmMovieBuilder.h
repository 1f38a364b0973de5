// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "common/ByteImage.h"
#include "common/Expected.h"
#include "common/PointRecord.h"
#include "zpm/ZpmName.h"
#include "zpm/ZpmRecord.h"

namespace qln {

// A ZPM movie built point by point to be written as a file: the copy a
// conversion makes. The movie is its file image from the first point on:
// the frames made before are laid out in one block of the file's size,
// and each point goes into its record there, written once. A frame or a
// point beyond that layout lays the movie out anew, with room to grow. A
// point position that is made but never set goes to the file as a new
// point (blanked, all else 0).
class ZpmMovieBuilder {
 public:
  // What the 16-bit counts of the file can carry without reading back differently.
  static constexpr std::size_t kMaxFrames = 65535;
  static constexpr std::size_t kMaxPointsPerFrame = 32767;

  // Copies at most 50 characters.
  void SetName(const char *text) noexcept { name_.Set(text); }
  // Appends empty frames up to the frame index (not cut to 16 bits, up to
  // the file's count) and point positions to it up to `pointCount`. False
  // for an index outside that count (nothing changed) or when memory runs
  // out.
  bool MakeFrame(std::int32_t frameIndex, std::int32_t pointCount) noexcept;
  // Sets the point, appending the frames and point positions before it as
  // needed. The indices use their low 16 bits only (0..32767). False, with
  // nothing changed, for a negative index; false when memory runs out (the
  // frames appended before stay).
  bool SetPoint(std::int32_t frameIndex, std::int32_t pointIndex, const PointRecord &point) noexcept {
    const std::int16_t frame = zpm::Low16(frameIndex);
    const std::int16_t index = zpm::Low16(pointIndex);
    if (frame < 0 || index < 0) {
      return false;
    }
    if (static_cast<std::size_t>(frame) < frames_.size() && index < frames_[static_cast<std::size_t>(frame)].room) {
      Put(frames_[static_cast<std::size_t>(frame)], index, {&point, 1});
      return true;
    }
    return SetPointBeyond(frame, index, point);
  }
  // The same for the points from `first` on, one after the other. The copy
  // of a movie lands here for every run of points, in frames it made whole.
  bool SetPoints(std::int32_t frameIndex, std::int32_t first, std::span<const PointRecord> points) noexcept;

  std::int32_t GetNumOfFrames() const noexcept { return static_cast<std::int32_t>(frames_.size()); }
  std::uint64_t GetFileSize() const noexcept;
  // Hands the whole file image over, a block of exactly GetFileSize()
  // bytes; the movie is empty afterwards. OutOfMemory when the image cannot
  // be had, TooLarge when the movie has more frames or points than the
  // file's counts can carry (the movie then stays as it is).
  Expected<ByteImage> TakeImage() noexcept;

 private:
  struct Frame {
    std::size_t records = 0;   // where its room begins in the image
    std::int32_t points = 0;   // its point positions
    std::int32_t room = 0;     // records the image has room for
    std::int32_t written = 0;  // records from 0 on that hold a point
  };

  // Points from `first` on that the frame has room for.
  void Put(Frame &frame, std::int32_t first, std::span<const PointRecord> points) noexcept {
    std::uint8_t *records = image_.Bytes().data() + frame.records;
    if (first > frame.written) {
      FillNewPoints(records, frame.written, first);
    }
    std::uint8_t *record = records + zpm::kPointSize * static_cast<std::size_t>(first);
    for (const PointRecord &point : points) {
      zpm::PutPoint(record, point);
      record += zpm::kPointSize;
    }
    const std::int32_t end = first + static_cast<std::int32_t>(points.size());
    frame.written = end > frame.written ? end : frame.written;
    frame.points = end > frame.points ? end : frame.points;
  }
  static void FillNewPoints(std::uint8_t *records, std::int32_t from, std::int32_t to) noexcept;
  bool SetPointBeyond(std::int16_t frame, std::int16_t index, const PointRecord &point) noexcept;
  bool GrowFramesTo(std::size_t count) noexcept;
  // A new image with room for every frame's points, a quarter more for the
  // frame `growing` (none when it is out of range), the records written so
  // far carried over. False, with nothing changed, when out of memory.
  bool LayOut(std::size_t growing) noexcept;
  bool LaidOutExactly() const noexcept;

  ZpmName name_{zpm::kDefaultMovieName};
  std::vector<Frame> frames_;
  ByteImage image_;
};

}  // namespace qln
