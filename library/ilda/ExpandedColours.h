// SPDX-License-Identifier: MIT
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

#include "common/RecordShuffle.h"
#include "ilda/IldaFrame.h"

namespace qln {

// How the points of a movie's indexed frames look, each frame's expanded
// once from its records and its colour table into 4 bytes a point
// (blanking, red, green, blue; the blanking byte says whether the point is
// absent), so that its points are served in runs without a table lookup,
// a look at their emptiness or their status for each. A frame's are
// made the first time a run of it is asked for, by whichever of the threads
// serving it at once comes first: they are published whole by one atomic
// exchange, and every other thread reads them only after it. At most 4
// bytes for each indexed point of the movie, which holds 6 or 8 for it in
// its file's bytes; kept until the colours change or the movie goes.
class ExpandedColours {
 public:
  ExpandedColours() noexcept = default;
  ExpandedColours(const ExpandedColours &) = delete;
  ExpandedColours &operator=(const ExpandedColours &) = delete;
  ~ExpandedColours() { Forget(); }

  // Room for the colours of `frames` frames, none expanded yet; without
  // the memory, none ever are, and the frames are served as before.
  void Reset(std::int32_t frames) noexcept {
    Forget();
    frames_.reset(frames > 0 ? new (std::nothrow) std::atomic<std::uint8_t *>[static_cast<std::size_t>(frames)]
                             : nullptr);
    count_ = frames_ ? static_cast<std::size_t>(frames) : 0;
    for (std::size_t frame = 0; frame < count_; ++frame) {
      frames_[frame].store(nullptr, std::memory_order_relaxed);
    }
  }

  // The expanded colours of `found`, frame `frame` of the movie, which has
  // points coloured by their indexes alone; null without the memory.
  const std::uint8_t *Of(std::int32_t frame, const IldaFrame &found) const noexcept {
    if (static_cast<std::size_t>(frame) >= count_) {
      return nullptr;
    }
    std::atomic<std::uint8_t *> &slot = frames_[static_cast<std::size_t>(frame)];
    std::uint8_t *expanded = slot.load(std::memory_order_acquire);
    if (expanded != nullptr) {
      return expanded;
    }
    std::uint8_t *made = Expand(found);
    if (made == nullptr || slot.compare_exchange_strong(expanded, made, std::memory_order_acq_rel)) {
      return made;
    }
    // Another thread's came first: the same colours.
    delete[] made;
    return expanded;
  }

  // The colours of a table changed: every frame's are made again when asked.
  // No other call runs beside it.
  void Forget() noexcept {
    for (std::size_t frame = 0; frame < count_; ++frame) {
      delete[] frames_[frame].exchange(nullptr, std::memory_order_relaxed);
    }
  }

 private:
  static std::uint8_t *Expand(const IldaFrame &found) noexcept {
    constexpr std::size_t kBytes = 4;
    const auto points = static_cast<std::size_t>(found.GetNumOfPoints());
    auto *made = new (std::nothrow) std::uint8_t[points * kBytes];
    if (made == nullptr) {
      return nullptr;
    }
    const std::uint8_t *table = found.Colours().EntryBytes();
    WithRecordFormat(found.RecordFormat(), [&]<IldaRecordFormat Format>() {
      for (std::size_t point = 0; point < points; ++point) {
        const IldaPoint p = found.PointAs<Format>(point);
        std::uint8_t *look = made + point * kBytes;
        look[0] = p.IsEmpty() ? RecordShuffle::kExpandedAbsent : p.GetBlanking();
        std::memcpy(look + 1, table + kBytes * p.GetColorIndex(), kBytes - 1);
      }
    });
    return made;
  }

  std::unique_ptr<std::atomic<std::uint8_t *>[]> frames_;
  std::size_t count_ = 0;
};

}  // namespace qln
