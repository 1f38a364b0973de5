// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "common/ByteCursor.h"
#include "common/ByteImage.h"
#include "common/Expected.h"
#include "common/LoadSteering.h"
#include "common/StableList.h"
#include "zpm/ZpmName.h"
#include "zpm/ZpmRecord.h"

namespace qln {

// A ZPM movie read from a file. Its storage is the file's bytes, kept as
// they were read; a table made in one walk over the frame headers tells
// where each frame's records begin, so that a point is found in one step
// and made from its record when it is asked for.
class ZpmMovie {
 public:
  static constexpr std::size_t kHeaderSize = zpm::kMovieHeaderSize;
  // A point record numbers its frame in 16 signed bits: no point of a frame
  // from 32768 on is served.
  static constexpr std::int32_t kServableFrames = 32768;

  // Takes the whole file image as the movie's storage and finds its frames,
  // never reading past the image, telling `steering` its progress frame by
  // frame. Malformed when a magic does not match or the image ends early,
  // OutOfMemory when the frame table cannot be made; what was read stays:
  // every frame the header counts exists, those not reached empty, and of
  // the frame where the image ends the records it holds whole. A read that
  // `steering` ends before a frame keeps the frames before it. For a new,
  // empty movie only.
  Status Read(ByteImage file, LoadSteering &steering) noexcept;

  std::int32_t GetNumOfFrames() const noexcept { return frameCount_; }
  // -1 for a frame index whose low 16 bits name no frame.
  std::int32_t GetPointsOfFrame(std::int32_t frameIndex) const noexcept {
    const Frame *frame = GetFrame(frameIndex);
    return frame != nullptr ? frame->points : -1;
  }
  // Null for a frame index whose low 16 bits name no frame.
  const char *GetFrameName(std::int32_t frameIndex) const noexcept {
    const Frame *frame = GetFrame(frameIndex);
    return frame != nullptr ? frame->name : nullptr;
  }
  const char *GetName() const noexcept { return name_.Text(); }

  // The record of a point the file holds whole, or null: for a frame
  // outside 0 .. the served frames, a point outside 0 .. the frame's whole
  // records (the rest of its count stays unset). Inline: every point served
  // is found here.
  const std::uint8_t *Record(std::int32_t frame, std::int32_t point) const noexcept {
    if (static_cast<std::uint32_t>(frame) >= static_cast<std::uint32_t>(servableFrames_)) {
      return nullptr;
    }
    const Frame &found = frames_[static_cast<std::size_t>(frame)];
    if (static_cast<std::uint32_t>(point) >= static_cast<std::uint32_t>(found.whole)) {
      return nullptr;
    }
    return found.records + zpm::kPointSize * static_cast<std::size_t>(point);
  }
  // How many of the frame's records from `first` on the file holds whole,
  // up to `most`; 0 where Record finds nothing.
  std::size_t WholeRecordsFrom(std::int32_t frame, std::int32_t first, std::size_t most) const noexcept {
    if (Record(frame, first) == nullptr) {
      return 0;
    }
    const std::size_t left = static_cast<std::size_t>(frames_[static_cast<std::size_t>(frame)].whole - first);
    return left < most ? left : most;
  }

 private:
  struct Frame {
    const std::uint8_t *records = nullptr;
    std::int32_t points = 0;  // the count of its header
    std::int32_t whole = 0;   // the records the file holds of them
    const char *name = zpm::kDefaultFrameName;
  };
  using NameArea = std::array<char, ZpmName::kLength + 1>;

  const Frame *GetFrame(std::int32_t frameIndex) const noexcept {
    const std::int16_t index = zpm::Low16(frameIndex);
    return index >= 0 && index < frameCount_ ? &frames_[static_cast<std::size_t>(index)] : nullptr;
  }
  // Reads the header of the next frame and finds its records; false when
  // the header is not there or damaged, or not all its records are.
  bool ReadFrame(ByteReader &reader, Frame &frame) noexcept;
  // The name of the frame whose header this is: in the file where it ends
  // inside its 50 bytes, else a terminated copy; null when out of memory.
  const char *NameOf(std::span<const std::uint8_t> header) noexcept;

  ByteImage file_;
  std::unique_ptr<Frame[]> frames_;
  std::int32_t frameCount_ = 0;
  std::int32_t servableFrames_ = 0;
  ZpmName name_{zpm::kDefaultMovieName};
  // Names that fill all 50 characters, kept terminated.
  StableList<NameArea> fullNames_;
};

}  // namespace qln
