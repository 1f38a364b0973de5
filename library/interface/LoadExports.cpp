// Loading movies into slots and emptying them again.
#include <cstring>
#include <mutex>

#include "common/FileImage.h"
#include "interface/Guarded.h"
#include "interface/MovieTable.h"
#include "platform/Messages.h"
#include "quillon.h"

namespace qln {
namespace {

// Case-sensitive, on the last three bytes only: "show.ZPM" is read as ILDA.
bool NamesZpm(const char *path) noexcept {
  const std::size_t length = std::strlen(path);
  return length >= 3 && std::memcmp(path + length - 3, "zpm", 3) == 0;
}

struct Reservation {
  std::int32_t slot;
  std::int32_t readingPriority;
};

// Reserves a slot and counts the load as busy; a failed reservation gives
// its code back with the count already restored.
Reservation Reserve(MovieKind kind, const char *path) {
  MovieTable &table = Table();
  std::lock_guard guard(table.Lock());
  if (table.BusyCount < 0) {
    return {QLN_LOCKED, 0};
  }
  const std::int32_t slot = table.AllocateSlot(kind);
  if (slot < 0) {
    return {slot, 0};
  }
  ++table.BusyCount;
  // Named before the lock is released: the load-status export compares the
  // name from other threads while the movie is read.
  if (kind == MovieKind::Ilda) {
    table[slot].ilda->SetMovieName(path);
  }
  return {slot, table.ReadingPriority};
}

// Ends a load: the slot is handed out, or emptied again on failure.
std::int32_t Finish(std::int32_t slot, bool keep, std::int32_t failure) noexcept {
  MovieTable &table = Table();
  std::lock_guard guard(table.Lock());
  if (keep) {
    table[slot].building = false;
  } else {
    table.FreeSlot(slot);
  }
  --table.BusyCount;
  return keep ? slot : failure;
}

std::int32_t LoadIlda(const char *path, bool previewOnly) {
  const Reservation reservation = Reserve(MovieKind::Ilda, path);
  if (reservation.slot < 0) {
    return reservation.slot;
  }
  // The movie is out of every other export's reach until Finish, so it is
  // read without the lock.
  IldaMovie &movie = *Table()[reservation.slot].ilda;
  const std::int32_t result = IldaReader().ReadMovie(path, movie, reservation.readingPriority, previewOnly);
  return Finish(reservation.slot, result == ReadIlda::kRead, result);
}

// A file the reader rejects before its first frame leaves no slot behind; one
// that breaks off later keeps what was read, as an ILDA read does.
std::int32_t LoadZpm(const char *path) {
  const Reservation reservation = Reserve(MovieKind::Zpm, path);
  if (reservation.slot < 0) {
    return reservation.slot;
  }
  ZpmMovie &movie = *Table()[reservation.slot].zpm;
  FileImage image;
  switch (image.Load(path)) {
    case FileImage::Result::NoBytes:
      return Finish(reservation.slot, false, QLN_FAILED);
    case FileImage::Result::OutOfMemory:
      return Finish(reservation.slot, false, QLN_NO_MEMORY);
    case FileImage::Result::Read:
      break;
  }
  const bool complete = movie.ReadFromBuffer(image.Bytes());
  return Finish(reservation.slot, complete || movie.GetNumOfFrames() > 0, QLN_FAILED);
}

}  // namespace
}  // namespace qln

using namespace qln;

QLN_API int32_t QLN_CALL QLN_Readmovie(const char *path) {
  return Guarded(int32_t{QLN_FAILED}, [&]() -> int32_t {
    if (path == nullptr) {
      return QLN_FAILED;
    }
    return NamesZpm(path) ? LoadZpm(path) : LoadIlda(path, false);
  });
}

QLN_API int32_t QLN_CALL QLN_Previewmovie(const char *path) {
  return Guarded(int32_t{QLN_FAILED}, [&]() -> int32_t {
    if (path == nullptr) {
      return QLN_FAILED;
    }
    if (NamesZpm(path)) {
      platform::ShowMessage("ILDA/ZPM reader", "Action is not implemented in this version");
      return QLN_FAILED;
    }
    return LoadIlda(path, true);
  });
}

QLN_API int32_t QLN_CALL QLN_DeleteMovie(int32_t slot) {
  return Guarded(int32_t{QLN_FAILED}, [&]() -> int32_t {
    MovieTable &table = Table();
    std::lock_guard guard(table.Lock());
    if (!table.SlotExists(slot)) {
      return QLN_FAILED;
    }
    table.FreeSlot(slot);
    return QLN_OK;
  });
}

QLN_API int32_t QLN_CALL QLN_DeleteAllmovies(void) {
  return Guarded(int32_t{QLN_FAILED}, [&]() -> int32_t {
    MovieTable &table = Table();
    {
      std::lock_guard guard(table.Lock());
      if (table.BusyCount != 0) {
        return QLN_FAILED;
      }
      table.BusyCount = -1;
    }
    for (std::int32_t slot = 0; slot < MovieTable::kSlots; ++slot) {
      std::lock_guard guard(table.Lock());
      table.FreeSlot(slot);
    }
    std::lock_guard guard(table.Lock());
    table.BusyCount = 0;
    return QLN_OK;
  });
}
