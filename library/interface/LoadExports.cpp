// SPDX-License-Identifier: MIT
// Loading movies into slots and emptying them again.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>

#include "common/FailureText.h"
#include "common/ImageSource.h"
#include "common/MovieView.h"
#include "interface/Guarded.h"
#include "interface/MovieFormats.h"
#include "interface/MovieTable.h"
#include "interface/ResultCodes.h"
#include "platform/Messages.h"
#include "quillon.h"

namespace qln {
namespace {

struct Reservation {
  std::int32_t slot;
  MovieView *movie;
};

// Taken once as a load starts: the format its path names and the read
// itself follow the same options, whatever another thread sets meanwhile.
ReadSettings CurrentReadSettings() {
  MovieTable &table = Table();
  SerialGuard guard(table.Lock());
  return table.Reading;
}

// Reserves a slot for a new movie of the format, named `name`, and counts
// the load as busy.
Expected<Reservation> Reserve(const MovieFormat &format, const char *name, const ReadSettings &settings) {
  MovieTable &table = Table();
  std::lock_guard guard(table.Lock());
  if (table.BusyCount < 0) {
    return Unexpected{Cause::Locked};
  }
  const Expected<std::int32_t> slot = table.AllocateSlot([&] { return format.make(name, settings); });
  if (!slot) {
    return Unexpected{slot.error()};
  }
  ++table.BusyCount;
  return Reservation{*slot, table[*slot].movie.get()};
}

// Ends a load: the slot is handed out, or emptied again on failure.
std::int32_t Finish(std::int32_t slot, const Status &loaded) noexcept {
  MovieTable &table = Table();
  table.Update([&]() -> std::unique_ptr<MovieView> {
    --table.BusyCount;
    if (loaded) {
      table[slot].building = false;
      return nullptr;
    }
    return table.TakeMovie(slot);
  });
  return loaded ? slot : FailWith(CodedExport::Load, loaded.error());
}

// Every load, of a file or of bytes in memory: `name` is what the movie is
// called and its load watched by, a file's path.
std::int32_t Load(const MovieFormat &format, const ImageSource &source, const char *name, const ReadSettings &settings,
                  bool previewOnly) {
  const Expected<Reservation> reservation = Reserve(format, name, settings);
  if (!reservation) {
    return FailWith(CodedExport::Load, reservation.error());
  }
  // The movie is out of every other export's reach until Finish, so it is
  // read without the lock.
  const Status loaded = reservation->movie->Load(source, settings, previewOnly);
  return Finish(reservation->slot, loaded);
}

}  // namespace
}  // namespace qln

using namespace qln;

QLN_API int32_t QLN_CALL QLN_Readmovie(const char *path) {
  ClearFailureText();
  return Guarded(int32_t{QLN_FAILED}, [&]() -> int32_t {
    if (path == nullptr) {
      NoteFailure("no file name");
      return FailWith(CodedExport::Load, Cause::NothingRead);
    }
    const ReadSettings settings = CurrentReadSettings();
    return Load(FormatOfPath(path, settings), path, path, settings, false);
  });
}

QLN_API int32_t QLN_CALL QLN_Previewmovie(const char *path) {
  ClearFailureText();
  return Guarded(int32_t{QLN_FAILED}, [&]() -> int32_t {
    if (path == nullptr) {
      NoteFailure("no file name");
      return FailWith(CodedExport::Load, Cause::NothingRead);
    }
    const ReadSettings settings = CurrentReadSettings();
    const MovieFormat &format = FormatOfPath(path, settings);
    if (!format.previews) {
      platform::ShowMessage("ILDA/ZPM reader", "Action is not implemented in this version");
      return FailWith(CodedExport::Load, Cause::NotPreviewable);
    }
    return Load(format, path, path, settings, true);
  });
}

QLN_API int32_t QLN_CALL QLN_ReadmovieFromMemory(const void *data, int32_t size, const char *name) {
  ClearFailureText();
  return Guarded(int32_t{QLN_FAILED}, [&]() -> int32_t {
    if (name == nullptr) {
      NoteFailure("no movie name");
      return FailWith(CodedExport::Load, Cause::NothingRead);
    }
    if (size < 0 || (data == nullptr && size > 0)) {
      NoteFailure(size < 0 ? "a negative size (%d bytes)" : "no bytes (a null pointer for %d bytes)", size);
      return FailWith(CodedExport::Load, Cause::NothingRead);
    }
    const std::span bytes(static_cast<const std::uint8_t *>(data), static_cast<std::size_t>(size));
    const ReadSettings settings = CurrentReadSettings();
    return Load(FormatOfImage(bytes), ImageSource::InMemory(bytes), name, settings, false);
  });
}

QLN_API int32_t QLN_CALL QLN_DeleteMovie(int32_t slot) {
  return Guarded(int32_t{QLN_FAILED}, [&]() -> int32_t {
    MovieTable &table = Table();
    bool found = false;
    table.Update([&]() -> std::unique_ptr<MovieView> {
      found = table.Find(slot) != nullptr;
      return found ? table.TakeMovie(slot) : nullptr;
    });
    return found ? int32_t{QLN_OK} : CodeFor(CodedExport::Delete, Cause::NoMovie);
  });
}

QLN_API int32_t QLN_CALL QLN_DeleteAllmovies(void) {
  return Guarded(int32_t{QLN_FAILED}, [&]() -> int32_t {
    MovieTable &table = Table();
    {
      SerialGuard guard(table.Lock());
      if (table.BusyCount != 0) {
        return CodeFor(CodedExport::Delete, Cause::Busy);
      }
      table.BusyCount = -1;
    }
    for (std::int32_t slot = 0; slot < MovieTable::kSlots; ++slot) {
      table.Update([&] { return table.TakeMovie(slot); });
    }
    SerialGuard guard(table.Lock());
    table.BusyCount = 0;
    return QLN_OK;
  });
}
