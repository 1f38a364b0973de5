#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>

#include "ilda/IldaMovie.h"
#include "ilda/ReadIlda.h"
#include "zpm/ZpmMovie.h"

namespace qln {

enum class MovieKind : std::uint8_t { Ilda = 0, Zpm = 1 };

// A fetch cursor: the position fetched last.
struct Cursor {
  std::int32_t frame = 0;
  std::int32_t point = 0;
};

struct Slot {
  std::unique_ptr<IldaMovie> ilda;
  std::unique_ptr<ZpmMovie> zpm;
  // Kept when the slot is emptied: some answers depend on what it last held.
  MovieKind kind = MovieKind::Ilda;
  // Reserved by a load or conversion that is still building the movie; no
  // export but the load-status and stop exports may look at it meanwhile.
  bool building = false;
  // Counts the movies the slot has held, so that a caller working on one
  // movie across several looks can tell it from a later one in its slot.
  std::uint32_t generation = 0;

  bool HoldsMovie() const noexcept { return ilda || zpm; }
};

// A point as the exports see it, reached once for both the existence check
// and the record: the ZPM point, or the ILDA point with its movie and frame
// (which name its colour table). Neither is set when the point does not exist.
struct FoundPoint {
  const ZpmPoint *zpm = nullptr;
  const IldaPoint *ilda = nullptr;
  IldaMovie *ildaMovie = nullptr;
  const IldaFrame *ildaFrame = nullptr;

  bool Exists() const noexcept { return zpm != nullptr || ilda != nullptr; }
};

// The five slots with the state that TableLock guards. Every member but
// Lock() is used only while the caller holds the lock.
class MovieTable {
 public:
  static constexpr std::int32_t kSlots = 5;

  std::mutex &Lock() noexcept { return lock_; }

  std::int32_t BusyCount = 0;
  std::int32_t ReadingPriority = 0;
  Cursor ZpmCursor;

  static bool IsSlotNumber(std::int32_t slot) noexcept { return slot >= 0 && slot < kSlots; }
  Slot &operator[](std::int32_t slot) noexcept { return slots_[static_cast<std::size_t>(slot)]; }

  // The lowest empty slot, reserved for a new movie of that kind and marked
  // as being built; -1 when none is empty, -2 when the movie cannot be made.
  std::int32_t AllocateSlot(MovieKind kind) noexcept;
  void FreeSlot(std::int32_t slot) noexcept;
  void FreeAllSlots() noexcept;

  // Existence as the exports see it: a movie being built does not exist yet,
  // nor does an ILDA frame without points or an all-zero ILDA point. Inline,
  // with the lookups they make: the point exports ask for every point.
  bool SlotExists(std::int32_t slot) const noexcept {
    if (!IsSlotNumber(slot)) {
      return false;
    }
    const Slot &s = slots_[static_cast<std::size_t>(slot)];
    return s.HoldsMovie() && !s.building;
  }

  bool FrameExists(std::int32_t slot, std::int32_t frame) const noexcept {
    if (!SlotExists(slot) || frame < 0) {
      return false;
    }
    const Slot &s = slots_[static_cast<std::size_t>(slot)];
    return s.kind == MovieKind::Zpm ? frame < s.zpm->GetNumOfFrames() : IldaFrameWithPoints(s, frame) != nullptr;
  }

  // The point PointExists admits, reached once. Forced inline: the compiler
  // keeps it out of line for its several callers otherwise, and that call
  // with its returned struct is a tenth of a QLN_GetPoint.
  [[gnu::always_inline]] FoundPoint FindPoint(std::int32_t slot, std::int32_t frame,
                                              std::int32_t point) const noexcept {
    if (!SlotExists(slot) || frame < 0 || point < 0) {
      return {};
    }
    const Slot &s = slots_[static_cast<std::size_t>(slot)];
    if (s.kind == MovieKind::Zpm) {
      if (frame >= s.zpm->GetNumOfFrames()) {
        return {};
      }
      const ZpmFrame *zpmFrame = s.zpm->GetFrame(frame);
      return {zpmFrame != nullptr && point < zpmFrame->GetNumOfPoints() ? zpmFrame->GetPoint(point) : nullptr,
              nullptr, nullptr, nullptr};
    }
    IldaFrame *ildaFrame = IldaFrameWithPoints(s, frame);
    if (ildaFrame == nullptr || point >= ildaFrame->GetNumOfPoints()) {
      return {};
    }
    const IldaPoint *ildaPoint = ildaFrame->GetPoint(static_cast<std::uint16_t>(point));
    return ildaPoint->IsEmpty() ? FoundPoint{} : FoundPoint{nullptr, ildaPoint, s.ilda.get(), ildaFrame};
  }

  bool PointExists(std::int32_t slot, std::int32_t frame, std::int32_t point) const noexcept {
    return FindPoint(slot, frame, point).Exists();
  }

 private:
  // The frame of an ILDA slot when it exists and has points; frame >= 0.
  static IldaFrame *IldaFrameWithPoints(const Slot &s, std::int32_t frame) noexcept {
    if (frame >= s.ilda->GetNumOfFrames()) {
      return nullptr;
    }
    IldaFrame *ildaFrame = s.ilda->GetFrame(frame);
    return ildaFrame->GetNumOfPoints() > 0 ? ildaFrame : nullptr;
  }

  std::mutex lock_;
  std::array<Slot, kSlots> slots_;
};

// The library's one table and one ILDA reader. The table is never destroyed:
// movies left in slots stay until the process ends, and a thread still inside
// an export while the process exits finds the table intact.
MovieTable &Table() noexcept;
ReadIlda &IldaReader() noexcept;

}  // namespace qln
