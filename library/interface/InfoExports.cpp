// What the library says about itself and about its movies, and the exports
// that steer or watch a load.
#include <array>
#include <cstring>
#include <mutex>

#include "interface/Guarded.h"
#include "interface/MovieTable.h"
#include "platform/Messages.h"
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

constexpr std::int32_t kZpmColorTables = 0;
constexpr std::int32_t kZpmScannerHeads = 1;
constexpr std::int32_t kLoadComplete = 100;

template <std::size_t N>
const char *Line(const std::array<const char *, N> &lines, std::int32_t index, const char *otherwise) noexcept {
  return index >= 0 && static_cast<std::size_t>(index) < N ? lines[static_cast<std::size_t>(index)] : otherwise;
}

// Runs `answer` on the slot's movie under TableLock, or gives `absent`.
template <typename Result, typename Answer>
Result AboutMovie(std::int32_t slot, Result absent, Answer answer) {
  return Guarded(absent, [&] {
    MovieTable &table = Table();
    std::lock_guard guard(table.Lock());
    return table.SlotExists(slot) ? static_cast<Result>(answer(table[slot])) : absent;
  });
}

// A ZPM slot whose movie is still below 100 % answers for any name: its load
// (or a conversion's temporary movie) is the one in progress.
bool AnswersLoadStatus(const Slot &slot, const char *name) noexcept {
  if (slot.kind == MovieKind::Zpm) {
    return slot.zpm && slot.zpm->GetLoadStatus() < kLoadComplete;
  }
  return slot.ilda && name != nullptr && std::strcmp(slot.ilda->GetMovieName(), name) == 0;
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

QLN_API const char *QLN_CALL QLN_GetMovieName(int32_t slot) {
  return AboutMovie(slot, static_cast<const char *>(nullptr), [](Slot &s) {
    return s.kind == MovieKind::Zpm ? s.zpm->GetName() : s.ilda->GetMovieName();
  });
}

QLN_API int32_t QLN_CALL QLN_GetNumOfMovieFrames(int32_t slot) {
  return AboutMovie(slot, int32_t{-1}, [](Slot &s) {
    return s.kind == MovieKind::Zpm ? s.zpm->GetNumOfFrames() : s.ilda->GetNumOfFrames();
  });
}

QLN_API int32_t QLN_CALL QLN_GetNumOfColorTables(int32_t slot) {
  return AboutMovie(slot, int32_t{-1}, [](Slot &s) -> int32_t {
    return s.kind == MovieKind::Zpm ? kZpmColorTables : s.ilda->GetNumOfColorTables();
  });
}

QLN_API int32_t QLN_CALL QLN_GetMovieNumOfScannerHeads(int32_t slot) {
  return AboutMovie(slot, int32_t{-1}, [](Slot &s) {
    return s.kind == MovieKind::Zpm ? kZpmScannerHeads : s.ilda->GetNumOfScannerHeads();
  });
}

QLN_API int32_t QLN_CALL QLN_ReadPalette(int32_t slot, const char *path) {
  // The lock is held while the file is read, so that no point is ever served
  // from a half-loaded colour table.
  return AboutMovie(slot, int32_t{QLN_BAD_SLOT}, [&](Slot &s) -> int32_t {
    if (s.kind == MovieKind::Zpm) {
      return QLN_OK;
    }
    ColorTable &table = *s.ilda->GetColorTable(0);
    if (path == nullptr) {
      table.SetDefaultPalette();
      return QLN_PALETTE_CANNOT_OPEN;
    }
    if (*path == '\0') {
      table.SetDefaultPalette();
      return QLN_OK;
    }
    return table.ReadPaletteFile(path);
  });
}

QLN_API QLN_BOOL QLN_CALL QLN_SetReadingPriority(int32_t priority) {
  return Guarded(false, [&] {
    if (priority < 0) {
      return false;
    }
    MovieTable &table = Table();
    std::lock_guard guard(table.Lock());
    table.ReadingPriority = priority;
    return true;
  });
}

// Both load-watching exports reach movies that are still being built: that
// is what they are for.
QLN_API int32_t QLN_CALL QLN_GetLoadStatus(const char *name) {
  return Guarded(int32_t{-1}, [&]() -> int32_t {
    MovieTable &table = Table();
    std::lock_guard guard(table.Lock());
    for (std::int32_t number = 0; number < MovieTable::kSlots; ++number) {
      const Slot &slot = table[number];
      if (AnswersLoadStatus(slot, name)) {
        return slot.kind == MovieKind::Zpm ? slot.zpm->GetLoadStatus() : slot.ilda->GetLoadStatus();
      }
    }
    return -1;
  });
}

QLN_API QLN_BOOL QLN_CALL QLN_StopLoadingMovie(int32_t slot) {
  return Guarded(false, [&] {
    MovieTable &table = Table();
    if (!MovieTable::IsSlotNumber(slot)) {
      return false;
    }
    std::lock_guard guard(table.Lock());
    Slot &s = table[slot];
    if (s.kind == MovieKind::Zpm) {
      return true;
    }
    return s.ilda && s.ilda->SetKeepLoading(false);
  });
}

QLN_API void QLN_CALL QLN_SetMessageHandler(QLN_MessageHandler handler, void *context) {
  platform::SetMessageHandler(handler, context);
}
