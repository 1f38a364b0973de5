// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>

#include "common/Expected.h"
#include "common/MovieView.h"
#include "common/ReadSettings.h"
#include "interface/TableLock.h"

namespace qln {

// The locking rules of the whole library. Lock() is the one TableLock
// (TableLock.h); every export that looks at the table takes one of its
// three ways in, for its own call only, and each piece of state has the
// ways that may read or write it:
//
//   the slots (movie pointer, building, generation, stop answer), and the
//   contents of a movie that is not being built (frames, points, names,
//   colour tables)
//       read in any way; written only exclusive: a load's reservation and
//       its end, a delete, a conversion's temporary slot, a palette applied;
//   a movie's fetch cursor (the ILDA movie's own, the ZPM movies' shared
//   one) and a load's stop request
//       read and written under the serial lock (serial or exclusive);
//       no shared holder reads them: the views' const calls do not;
//   BusyCount, Reading and ReadOptions
//       read and written under the serial lock;
//   a movie being built
//       its loading thread alone reads and writes it, without the lock;
//       the load-watching calls (LoadStatusFor, Stop) reach it as well,
//       and those touch only atomics of its load state and texts fixed
//       before the load began.
//
// So the point and information exports look shared, in parallel with each
// other and with the cursor exports, which go serial: two fetches never
// move one cursor at once, each gets its own point. Anything that changes
// a slot goes exclusive, and keeps it for the table update only.
//
// Why an export sees the old table or the new one, never a freed movie: a
// movie leaves its slot exclusive (TakeMovie), and is destroyed once that
// is over (Update). While the exclusive holder works, no other holder is inside
// (TableLock.h); every holder after it finds the slot empty. A holder that
// found the movie found it before, and was out before the exclusive holder
// began; so by the time the movie is destroyed, nobody that saw it is still
// inside, and nobody can find it again. A movie being built is handed out
// (building cleared) exclusive as well, so its last write comes before any
// export's first read. What an export returns that points into a movie
// (its names) lives as long as the movie, as it always has.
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

// The five slots with the state that the rules above guard.
class MovieTable {
 public:
  static constexpr std::int32_t kSlots = 5;

  TableLock &Lock() noexcept { return lock_; }

  static bool IsSlotNumber(std::int32_t slot) noexcept { return slot >= 0 && slot < kSlots; }
  Slot &operator[](std::int32_t slot) noexcept { return slots_[static_cast<std::size_t>(slot)]; }

  // The lowest empty slot, given the movie `make()` makes (a pointer that
  // converts to std::unique_ptr<MovieView>, null when it cannot be made)
  // and marked as being built. NoEmptySlot when none is empty, and then
  // nothing is made; OutOfMemory when the movie cannot be made. Exclusive.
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
  // Runs `update()` exclusive, an update of the table that gives the movie
  // it took out of it (TakeMovie), or null. That movie is destroyed once the
  // lock is given back: freeing a large movie takes longer than any reader
  // should wait.
  template <typename Change>
  void Update(Change &&update) {
    std::unique_ptr<MovieView> gone;
    {
      std::lock_guard guard(lock_);
      gone = update();
    }
  }
  // Empties the slot, exclusive, and gives the movie it held.
  [[nodiscard]] std::unique_ptr<MovieView> TakeMovie(std::int32_t slot) noexcept;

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

  // On a line apart from the slots, which readers share: these change with
  // every load, and would otherwise take the readers' line with them.
  alignas(kSeparateLines) std::int32_t BusyCount = 0;
  ReadSettings Reading;
  // The options as last set, which the next setting answers.
  std::int32_t ReadOptions = 0;

 private:
  TableLock lock_;
  alignas(kSeparateLines) std::array<Slot, kSlots> slots_;
};

// The library's one table. It is never destroyed: movies left in slots stay
// until the process ends, and a thread still inside an export while the
// process exits finds the table intact. Inline: it is asked for every point.
inline MovieTable &Table() noexcept {
  static MovieTable *const table = new MovieTable;
  return *table;
}

}  // namespace qln
