#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "common/ByteImage.h"
#include "common/Expected.h"
#include "common/PointRecord.h"
#include "zpm/ZpmName.h"
#include "zpm/ZpmRecord.h"

namespace qln {

// A ZPM movie built point by point to be written as a file: the copy a
// conversion makes. Each frame holds its point records as the file will,
// each written once, when its point is set, so that the file image is made
// of the frames' records in one copy each. A point position that is made
// but never set goes to the file as a new point (blanked, all else 0).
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
    const std::int16_t frame = static_cast<std::int16_t>(frameIndex);
    const std::int16_t index = static_cast<std::int16_t>(pointIndex);
    if (frame < 0 || index < 0) {
      return false;
    }
    // The copy of a movie lands here for every point, in frames it made whole.
    if (static_cast<std::size_t>(frame) < frames_.size() && index < frames_[static_cast<std::size_t>(frame)].points) {
      PutRecord(frames_[static_cast<std::size_t>(frame)], index, point);
      return true;
    }
    return SetPointBeyond(frame, index, point);
  }

  std::int32_t GetNumOfFrames() const noexcept { return static_cast<std::int32_t>(frames_.size()); }
  std::uint64_t GetFileSize() const noexcept;
  // The whole file image in one new block of exactly GetFileSize() bytes.
  // OutOfMemory when it cannot be allocated, TooLarge when the movie has
  // more frames or points than the file's counts can carry.
  Expected<ByteImage> Image() const noexcept;

 private:
  struct Frame {
    std::unique_ptr<std::uint8_t[]> records;
    std::int32_t points = 0;
    std::int32_t capacity = 0;
  };

  static void PutRecord(Frame &frame, std::int16_t index, const PointRecord &point) noexcept {
    zpm::PutPoint(frame.records.get() + zpm::kPointSize * static_cast<std::size_t>(index), point);
  }
  bool SetPointBeyond(std::int16_t frame, std::int16_t index, const PointRecord &point) noexcept;
  bool GrowFramesTo(std::size_t count) noexcept;
  // Appends new point positions until the frame has `count`, in room for
  // exactly that many when `exact`, else for a quarter more.
  static bool GrowFrame(Frame &frame, std::int32_t count, bool exact) noexcept;

  ZpmName name_{zpm::kDefaultMovieName};
  std::vector<Frame> frames_;
};

}  // namespace qln
