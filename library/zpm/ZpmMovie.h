#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "common/ByteImage.h"
#include "common/Expected.h"
#include "common/LoadSteering.h"
#include "common/StableList.h"
#include "zpm/ZpmFrame.h"
#include "zpm/ZpmName.h"
#include "zpm/ZpmRecord.h"

namespace qln {

class ZpmMovie {
 public:
  static constexpr std::size_t kHeaderSize = 154;
  static constexpr const char *kDefaultName = "Movie name is empty";
  // What the 16-bit counts of the file can carry without reading back differently.
  static constexpr std::size_t kMaxFrames = 65535;
  static constexpr std::size_t kMaxPointsPerFrame = 32767;

  // Appends empty frames up to the frame index, then adds the point to it.
  // 0, or -1 for a negative index (nothing changed) or when memory runs out
  // (the empty frames appended before stay).
  std::int16_t AddPoint(std::int16_t x, std::int16_t y, std::int16_t z, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                        std::uint8_t blanked, std::int32_t frameIndex, std::int32_t pointIndex) noexcept;
  // Appends empty frames up to the frame index (not cut to 16 bits, up to
  // the file's count) and unset points to it up to `pointCount`. False for
  // an index outside that count (nothing changed) or when memory runs out.
  bool MakeFrame(std::int32_t frameIndex, std::int32_t pointCount) noexcept;
  // The frame, or null for an index out of range. Inline, as a frame is
  // looked up for every point served.
  const ZpmFrame *GetFrame(std::int32_t frameIndex) const noexcept {
    const std::int16_t index = zpm::Low16(frameIndex);
    if (index < 0 || static_cast<std::size_t>(index) >= frames_.Size()) {
      return nullptr;
    }
    return &frames_[static_cast<std::size_t>(index)];
  }
  const ZpmPoint *GetPoint(std::int32_t frameIndex, std::int32_t pointIndex) const noexcept;
  std::int32_t GetNumOfFrames() const noexcept { return static_cast<std::int32_t>(frames_.Size()); }
  // -1 for a frame index out of range.
  std::int32_t GetPointsOfFrame(std::int32_t frameIndex) const noexcept;
  // Null for a frame index out of range.
  const char *GetFrameName(std::int32_t frameIndex) const noexcept;

  const char *GetName() const noexcept { return name_.Text(); }
  void SetName(const char *text) noexcept { name_.Set(text); }

  void Clear() noexcept { frames_.Clear(); }

  std::uint64_t GetFileSize() const noexcept;
  // The whole file image in one new block of exactly GetFileSize() bytes.
  // OutOfMemory when it cannot be allocated, TooLarge when the movie has
  // more frames or points than the file's counts can carry.
  Expected<ByteImage> WriteToBuffer() const noexcept;
  // Fills a new, empty movie from a whole file image, never reading past it,
  // telling `steering` its progress frame by frame. Malformed when a magic
  // does not match or the image ends early, OutOfMemory when the frames
  // cannot be made; what was read stays. A read that `steering` ends
  // before a frame keeps the frames before it.
  Status ReadFromBuffer(std::span<const std::uint8_t> image, LoadSteering &steering) noexcept;

 private:
  ZpmName name_{kDefaultName};
  StableList<ZpmFrame> frames_;
};

}  // namespace qln
