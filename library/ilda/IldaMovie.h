// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <span>
#include <utility>

#include "common/ByteImage.h"
#include "common/Expected.h"
#include "ilda/ColorTable.h"
#include "ilda/IldaFrame.h"

namespace qln {

class IldaMovie {
 public:
  static constexpr std::size_t kMaxNameLength = 254;
  static constexpr int kMaxColorTables = 255;

  virtual ~IldaMovie() = default;

  // The file image the frames take their records from, held for as long
  // as the movie. Taken before any frame is made, and only once.
  void HoldImage(ByteImage image) noexcept { image_ = std::move(image); }
  std::span<const std::uint8_t> Image() const noexcept { return image_.Bytes(); }
  // Lets go of the image's bytes from `size` on, which no frame uses.
  void KeepImageUpTo(std::size_t size) noexcept { image_.Shorten(size); }

  // Keeps at most 254 characters of the path.
  void SetMovieName(const char *path) noexcept;
  const char *GetMovieName() const noexcept { return name_; }

  // The most frames a movie holds: a point's frame is served in 16 bits,
  // where frame 65535 would read as QLN_NO_POINT_FRAME, the mark of no point.
  static constexpr std::int32_t kMaxFrames = 65535;

  // Creates `totalFrames` empty frames, once. False (nothing changed) when
  // they cannot be allocated or the count is negative or above kMaxFrames.
  // With room for one more, AddOneFrame can later take the first frame that
  // its writer left out of the total without moving the others.
  bool CreateFrames(std::int32_t totalFrames, bool roomForOneMore = false) noexcept;
  // Appends an empty frame, for a writer that left frames out of its total.
  // Room beyond that made by CreateFrames is made for twice as many frames
  // at a time, so that a file that counted far too few moves its frames a
  // few times only. False (nothing changed) when the movie holds kMaxFrames
  // or the room cannot be allocated. It may move the frames, so it is for
  // the read alone, before any frame is handed out.
  bool AddOneFrame() noexcept;
  std::int32_t GetNumOfFrames() const noexcept { return frameCount_; }

  // The frame; out of range, the movie's message (while it shows errors) and
  // the last frame, or null when the movie has no frames. Inline: every
  // point served looks its frame up.
  IldaFrame *GetFrame(std::int32_t index) noexcept {
    if (index >= 0 && index < frameCount_) {
      return &frames_[static_cast<std::size_t>(index)];
    }
    return FrameOutOfRange();
  }
  // A frame whose index is known to be in range, looked up without a message.
  const IldaFrame &FrameAt(std::int32_t index) const noexcept { return frames_[static_cast<std::size_t>(index)]; }

  // The new number of tables (1..255), or TooManyColorTables / OutOfMemory
  // after the movie's message.
  Expected<int> AddColorTable() noexcept;
  // Only the low 8 bits of the index count; null when no such table exists.
  ColorTable *GetColorTable(std::int32_t index) noexcept {
    const auto table = static_cast<std::uint8_t>(index);
    return table < colorTableCount_ ? colorTables_[table].get() : nullptr;
  }
  const ColorTable *GetColorTable(std::int32_t index) const noexcept {
    const auto table = static_cast<std::uint8_t>(index);
    return table < colorTableCount_ ? colorTables_[table].get() : nullptr;
  }
  std::uint8_t GetNumOfColorTables() const noexcept { return colorTableCount_; }

  std::int32_t GetNumOfScannerHeads() const noexcept { return scannerHeads_; }
  void SetNumOfScannerHeads(std::int32_t count) noexcept { scannerHeads_ = count; }

 private:
  IldaFrame *FrameOutOfRange() noexcept;

  ByteImage image_;
  std::unique_ptr<IldaFrame[]> frames_;
  std::array<std::unique_ptr<ColorTable>, 256> colorTables_;
  std::int32_t frameCount_ = 0;
  std::int32_t frameRoom_ = 0;
  std::uint8_t colorTableCount_ = 0;
  std::int32_t scannerHeads_ = 0;
  char name_[kMaxNameLength + 1] = {};
  std::atomic<bool> showErrors_{true};
};

}  // namespace qln
