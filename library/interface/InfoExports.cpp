// SPDX-License-Identifier: MIT
// What the library says about itself and about its movies, and the exports
// that steer or watch a load.
#include <array>
#include <optional>
#include <utility>

#include "common/FailureText.h"
#include "common/MovieView.h"
#include "interface/AskMovie.h"
#include "interface/CallerMessages.h"
#include "interface/Guarded.h"
#include "interface/MovieTable.h"
#include "interface/ResultCodes.h"
#include "quillon.h"

namespace qln {
namespace {

constexpr std::int32_t kVersion = 103;
constexpr std::int32_t kOldestCompatibleVersion = 101;
constexpr const char *kNoInfo = "No info";
constexpr const char *kCompanyName = "Corvane";

constexpr std::array<const char *, 6> kInfoLines{
    "Vistrel Movie Reader",
    "Copyright (C) 2003-2026 Corvane",
    "Release date 17-06-2003  02:15",
    "Reads ILDA (.ild) and ZPM (.zpm) laser movies",
    "Holds up to five movies at once, in slots 0 to 4",
    "Writes any loaded movie out as a ZPM file",
};

constexpr std::array<const char *, 4> kFilterPieces{
    "All Laser Formats |*.ild;*.zpm|",
    "ILDA Image Data Transfer Format (*.ild)|*.ild|",
    "ZPM Laser Format (*.zpm)|*.zpm|",
    "All files |*.*",
};

template <std::size_t N>
const char *Line(const std::array<const char *, N> &lines, std::int32_t index, const char *otherwise) noexcept {
  return index >= 0 && static_cast<std::size_t>(index) < N ? lines[static_cast<std::size_t>(index)] : otherwise;
}

}  // namespace
}  // namespace qln

using namespace qln;

QLN_API int32_t QLN_CALL QLN_GetDLLVersion(void) { return kVersion; }

QLN_API QLN_BOOL QLN_CALL QLN_DLLCompatibleWith(int32_t version) {
  return version >= kOldestCompatibleVersion && version <= kVersion;
}

QLN_API const char *QLN_CALL QLN_GetDLLInfo(int32_t index) { return Line(kInfoLines, index, kNoInfo); }

QLN_API const char *QLN_CALL QLN_GetSuppFormats(int32_t index) { return Line(kFilterPieces, index, nullptr); }

QLN_API const char *QLN_CALL QLN_GetCompanyName(int32_t) { return kCompanyName; }

QLN_API const char *QLN_CALL QLN_GetLastError(void) { return FailureText(); }

QLN_API const char *QLN_CALL QLN_GetMovieName(int32_t slot) {
  return AskMovie(slot, static_cast<const char *>(nullptr), [](const MovieView &movie) { return movie.Name(); });
}

QLN_API int32_t QLN_CALL QLN_GetNumOfMovieFrames(int32_t slot) {
  return AskMovie(slot, int32_t{-1}, [](const MovieView &movie) { return movie.FrameCount(); });
}

QLN_API int32_t QLN_CALL QLN_GetNumOfColorTables(int32_t slot) {
  return AskMovie(slot, int32_t{-1}, [](const MovieView &movie) { return movie.ColorTableCount(); });
}

QLN_API int32_t QLN_CALL QLN_GetMovieNumOfScannerHeads(int32_t slot) {
  return AskMovie(slot, int32_t{-1}, [](const MovieView &movie) { return movie.ScannerHeadCount(); });
}

QLN_API int32_t QLN_CALL QLN_ReadPalette(int32_t slot, const char *path) {
  ClearFailureText();
  return Guarded(int32_t{QLN_FAILED}, [&] {
    // The file is read and parsed without the lock, so that a path that
    // never ends (a FIFO, a slow network folder) holds the calling thread
    // only; its colours go in under the lock in one step, so that no point
    // is served from a half-loaded table: they are applied exclusive. The
    // slot is asked again then: the call takes effect on whatever movie it
    // holds at that moment.
    const auto readerOf = [](const MovieView &movie) { return std::optional{movie.PaletteReader()}; };
    const std::optional<PaletteFileReader> reader = AskMovie(slot, std::optional<PaletteFileReader>{}, readerOf);
    if (!reader) {
      return FailWith(CodedExport::Palette, Cause::NoMovie);
    }
    if (*reader == nullptr) {
      return int32_t{QLN_OK};
    }
    const PaletteColours read = (*reader)(path);
    const Status applied = ChangeMovie(slot, Status{Unexpected{Cause::NoMovie}}, [&](MovieView &movie) -> Status {
      if (movie.PaletteReader() != nullptr) {
        movie.ApplyPalette(read.colours);
        return read.read;
      }
      return {};
    });
    return applied ? int32_t{QLN_OK} : FailWith(CodedExport::Palette, applied.error());
  });
}

QLN_API QLN_BOOL QLN_CALL QLN_SetReadingPriority(int32_t priority) {
  return Guarded(false, [&] {
    if (priority < 0) {
      return false;
    }
    MovieTable &table = Table();
    SerialGuard guard(table.Lock());
    table.Reading.readingPriority = priority;
    return true;
  });
}

namespace {

// The mended rules are the only rules now: their bit is taken, for the
// programs that set it, and changes nothing.
constexpr std::int32_t kKnownReadOptions =
    QLN_READ_TRUE_COLOR | QLN_READ_ZPM_SUFFIX_ANY_CASE | QLN_READ_MENDED_RULES | QLN_READ_FULL_COUNTS;

}  // namespace

QLN_API int32_t QLN_CALL QLN_SetReadOptions(int32_t options) {
  return Guarded(int32_t{QLN_FAILED}, [&]() -> int32_t {
    // Refused whole, so that a caller built for later options never runs
    // with half of what it asked for.
    if ((options & ~kKnownReadOptions) != 0) {
      return QLN_FAILED;
    }
    MovieTable &table = Table();
    SerialGuard guard(table.Lock());
    const std::int32_t before = std::exchange(table.ReadOptions, options);
    table.Reading.trueColour = (options & QLN_READ_TRUE_COLOR) != 0;
    table.Reading.zpmSuffixAnyCase = (options & QLN_READ_ZPM_SUFFIX_ANY_CASE) != 0;
    table.Reading.fullCounts = (options & QLN_READ_FULL_COUNTS) != 0;
    return before;
  });
}

// Both load-watching exports reach movies that are still being built: that
// is what they are for.
QLN_API int32_t QLN_CALL QLN_GetLoadStatus(const char *name) {
  return Guarded(int32_t{-1}, [&]() -> int32_t {
    MovieTable &table = Table();
    SharedLook guard(table.Lock());
    for (std::int32_t number = 0; number < MovieTable::kSlots; ++number) {
      const Slot &slot = table[number];
      if (const std::optional<std::int32_t> status = slot.movie ? slot.movie->LoadStatusFor(name) : std::nullopt) {
        return *status;
      }
    }
    return -1;
  });
}

QLN_API QLN_BOOL QLN_CALL QLN_StopLoadingMovie(int32_t slot) {
  return Guarded(false, [&] {
    if (!MovieTable::IsSlotNumber(slot)) {
      return false;
    }
    MovieTable &table = Table();
    SerialGuard guard(table.Lock());
    Slot &s = table[slot];
    return s.movie ? s.movie->Stop() : s.stopGrantedWithoutMovie;
  });
}

QLN_API void QLN_CALL QLN_SetMessageHandler(QLN_MessageHandler handler, void *context) {
  InstallCallerMessages(handler, context);
}
