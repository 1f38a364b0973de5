// Handing out points, one at a time, and the per-frame questions a point
// consumer asks.
#include <limits>
#include <mutex>

#include "interface/Guarded.h"
#include "interface/MovieTable.h"
#include "interface/PointRecord.h"
#include "quillon.h"

namespace qln {
namespace {

constexpr const char *kUnknownFrameName = "Unknown";
constexpr std::int32_t kZpmDimensions = 3;

// An ILDA movie carries its own cursor; all ZPM slots share the table's.
struct CursorOf {
  CursorOf(MovieTable &table, std::int32_t slot) noexcept
      : frame(table[slot].kind == MovieKind::Zpm ? table.ZpmCursor.frame : table[slot].ilda->CurrentFrame),
        point(table[slot].kind == MovieKind::Zpm ? table.ZpmCursor.point : table[slot].ilda->CurrentPoint) {}

  // Before the frame's point 0, so that the next fetch delivers it.
  void MoveBefore(std::int32_t frameNumber) noexcept {
    frame = frameNumber;
    point = -1;
  }

  // Past the last frame every fetch moves the cursor on by one frame; it
  // stops at the largest frame number rather than wrapping.
  void NextFrame() noexcept {
    if (frame < std::numeric_limits<std::int32_t>::max()) {
      ++frame;
    }
    point = 0;
  }

  std::int32_t &frame;
  std::int32_t &point;
};

// Moves the slot's cursor on and finds the point it lands on, with the
// frame it lies in. The export then builds its record on one path only, so
// the record leaves in registers.
FoundPoint FetchNext(MovieTable &table, std::int32_t slot, std::int32_t &frame) noexcept {
  if (!table.SlotExists(slot)) {
    return {};
  }
  CursorOf cursor(table, slot);
  ++cursor.point;
  FoundPoint found = table.FindPoint(slot, cursor.frame, cursor.point);
  if (!found.Exists()) {
    cursor.NextFrame();
    found = table.FindPoint(slot, cursor.frame, cursor.point);
  }
  frame = cursor.frame;
  return found;
}

}  // namespace
}  // namespace qln

using namespace qln;

QLN_API MoviePoint QLN_CALL QLN_GetPoint(int32_t slot, int32_t frame, int32_t point) {
  return Guarded(kNoPoint, [&] {
    MovieTable &table = Table();
    std::lock_guard guard(table.Lock());
    return PointRecord(table.FindPoint(slot, frame, point), frame);
  });
}

QLN_API MoviePoint QLN_CALL QLN_FetchNextMoviePoint(int32_t slot) {
  return Guarded(kNoPoint, [&] {
    MovieTable &table = Table();
    std::lock_guard guard(table.Lock());
    std::int32_t frame = 0;
    const FoundPoint found = FetchNext(table, slot, frame);
    return PointRecord(found, frame);
  });
}

QLN_API QLN_BOOL QLN_CALL QLN_RewindMovie(int32_t slot) {
  return Guarded(false, [&] {
    MovieTable &table = Table();
    std::lock_guard guard(table.Lock());
    if (!table.SlotExists(slot)) {
      return false;
    }
    CursorOf(table, slot).MoveBefore(0);
    return true;
  });
}

QLN_API QLN_BOOL QLN_CALL QLN_JumpToFrame(int32_t slot, int32_t frame) {
  return Guarded(false, [&] {
    MovieTable &table = Table();
    std::lock_guard guard(table.Lock());
    if (!table.FrameExists(slot, frame)) {
      return false;
    }
    CursorOf(table, slot).MoveBefore(frame);
    return true;
  });
}

QLN_API int32_t QLN_CALL QLN_GetPointsOfFrame(int32_t slot, int32_t frame) {
  return Guarded(int32_t{-1}, [&]() -> int32_t {
    MovieTable &table = Table();
    std::lock_guard guard(table.Lock());
    if (!table.SlotExists(slot) || frame < 0) {
      return -1;
    }
    // Checked on the whole number here: the ZPM model itself would use only
    // the low 16 bits of the frame number.
    Slot &s = table[slot];
    if (s.kind == MovieKind::Zpm) {
      return frame < s.zpm->GetNumOfFrames() ? s.zpm->GetPointsOfFrame(frame) : -1;
    }
    return frame < s.ilda->GetNumOfFrames() ? s.ilda->GetFrame(frame)->GetNumOfPoints() : -1;
  });
}

QLN_API int32_t QLN_CALL QLN_GetNumOfDimensions(int32_t slot, int32_t frame) {
  return Guarded(int32_t{-1}, [&]() -> int32_t {
    MovieTable &table = Table();
    std::lock_guard guard(table.Lock());
    if (!table.FrameExists(slot, frame)) {
      return -1;
    }
    Slot &s = table[slot];
    return s.kind == MovieKind::Zpm ? kZpmDimensions : s.ilda->GetFrame(frame)->GetNumOfDimensions();
  });
}

QLN_API const char *QLN_CALL QLN_GetFrameName(int32_t slot) {
  return Guarded(kUnknownFrameName, [&] {
    MovieTable &table = Table();
    std::lock_guard guard(table.Lock());
    if (!table.FrameExists(slot, 0)) {
      return kUnknownFrameName;
    }
    Slot &s = table[slot];
    return s.kind == MovieKind::Zpm ? s.zpm->GetFrameName(0) : s.ilda->GetFrame(0)->GetFrameName();
  });
}
