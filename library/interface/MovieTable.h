#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>

#include "common/Expected.h"
#include "common/MovieView.h"
#include "common/ReadSettings.h"

namespace qln {

struct Slot {
  std::unique_ptr<MovieView> movie;
  // What a stop asked of the slot gets while it holds no movie: the answer
  // of the movie it last held, kept when the slot is emptied.
  bool stopGrantedWithoutMovie = false;
  // Reserved by a load or conversion that is still building the movie; no
  // export but the load-status and stop exports may look at it meanwhile.
  bool building = false;
  // Counts the movies the slot has held, so that a caller working on one
  // movie across several looks can tell it from a later one in its slot.
  std::uint32_t generation = 0;
};

// The five slots with the state that TableLock guards. Every member but
// Lock() is used only while the caller holds the lock.
class MovieTable {
 public:
  static constexpr std::int32_t kSlots = 5;

  std::mutex &Lock() noexcept { return lock_; }

  std::int32_t BusyCount = 0;
  ReadSettings Reading;

  static bool IsSlotNumber(std::int32_t slot) noexcept { return slot >= 0 && slot < kSlots; }
  Slot &operator[](std::int32_t slot) noexcept { return slots_[static_cast<std::size_t>(slot)]; }

  // The lowest empty slot, given the movie `make()` makes (a pointer that
  // converts to std::unique_ptr<MovieView>, null when it cannot be made)
  // and marked as being built. NoEmptySlot when none is empty, and then
  // nothing is made; OutOfMemory when the movie cannot be made.
  template <typename Make>
  Expected<std::int32_t> AllocateSlot(Make &&make) noexcept {
    for (std::int32_t number = 0; number < kSlots; ++number) {
      Slot &slot = (*this)[number];
      if (slot.movie) {
        continue;
      }
      slot.movie = make();
      if (!slot.movie) {
        return Unexpected{Cause::OutOfMemory};
      }
      slot.stopGrantedWithoutMovie = slot.movie->StopGrantedOnceGone();
      slot.building = true;
      ++slot.generation;
      return number;
    }
    return Unexpected{Cause::NoEmptySlot};
  }
  void FreeSlot(std::int32_t slot) noexcept;

  // The movie of a slot as the exports see it, or null: a movie being
  // built does not exist yet. Forced inline: the point exports ask for
  // every point.
  [[gnu::always_inline]] MovieView *Find(std::int32_t slot) noexcept {
    if (!IsSlotNumber(slot)) {
      return nullptr;
    }
    const Slot &s = slots_[static_cast<std::size_t>(slot)];
    return s.building ? nullptr : s.movie.get();
  }

 private:
  std::mutex lock_;
  std::array<Slot, kSlots> slots_;
};

// The library's one table. It is never destroyed: movies left in slots stay
// until the process ends, and a thread still inside an export while the
// process exits finds the table intact.
MovieTable &Table() noexcept;

}  // namespace qln
