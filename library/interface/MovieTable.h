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

  bool HoldsMovie() const noexcept { return ilda || zpm; }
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
  // nor does an ILDA frame without points or an all-zero ILDA point.
  bool SlotExists(std::int32_t slot) const noexcept;
  bool FrameExists(std::int32_t slot, std::int32_t frame) const noexcept;
  bool PointExists(std::int32_t slot, std::int32_t frame, std::int32_t point) const noexcept;

 private:
  std::mutex lock_;
  std::array<Slot, kSlots> slots_;
};

// The library's one table and one ILDA reader. The table is never destroyed:
// movies left in slots stay until the process ends, and a thread still inside
// an export while the process exits finds the table intact.
MovieTable &Table() noexcept;
ReadIlda &IldaReader() noexcept;

}  // namespace qln
