#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "common/ByteCursor.h"
#include "common/StableList.h"
#include "zpm/ZpmName.h"
#include "zpm/ZpmPoint.h"
#include "zpm/ZpmRecord.h"

namespace qln {

class ZpmFrame {
 public:
  static constexpr std::size_t kHeaderSize = 88;
  static constexpr const char *kDefaultName = "Frame name is empty";

  // Free words of the frame header, carried through unchanged.
  std::uint16_t FrameWord1 = 0;
  std::uint16_t FrameWord2 = 0;

  // Indices use their low 16 bits only (0..32767). AddPoint appends unset
  // points up to the index, then sets it. 0, or -1 (nothing changed) when
  // the index is negative or memory runs out.
  std::int16_t AddPoint(std::int16_t x, std::int16_t y, std::int16_t z, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                        std::uint8_t blanked, std::int32_t pointIndex) noexcept;
  // Appends unset points until the frame has `count`; false, with nothing
  // appended, when memory runs out.
  bool GrowTo(std::int32_t count) noexcept { return count <= 0 || points_.GrowTo(static_cast<std::size_t>(count)); }
  // Null for an index out of range or an unset point. Inline: every point
  // served is looked up here.
  const ZpmPoint *GetPoint(std::int32_t pointIndex) const noexcept {
    const std::int16_t index = zpm::Low16(pointIndex);
    if (index < 0 || static_cast<std::size_t>(index) >= points_.Size()) {
      return nullptr;
    }
    return points_[static_cast<std::size_t>(index)].Get();
  }
  std::int32_t GetNumOfPoints() const noexcept { return static_cast<std::int32_t>(points_.Size()); }

  const char *GetName() const noexcept { return name_.Text(); }
  void SetName(const char *text) noexcept { name_.Set(text); }

  void Clear() noexcept { points_.Clear(); }

  std::uint64_t GetFileSize() const noexcept;
  // Writes the frame header and the points' records where the writer
  // stands; false, with nothing written, when they do not all fit.
  bool WriteToBuffer(ByteWriter &writer) const noexcept;
  // Reads a new frame, as the movie reader does: the frame's points become
  // those of the file. False when the magic is not "FC", the point count is
  // negative, or the records run past the image; the points read completely
  // stay, and the rest of the count exists unset.
  bool ReadFromBuffer(ByteReader &reader) noexcept;

 private:
  ZpmName name_{kDefaultName};
  StableList<ZpmPoint> points_;
};

}  // namespace qln
