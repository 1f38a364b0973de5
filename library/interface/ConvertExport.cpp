// Writing any loaded movie out as a ZPM file. The movie is copied point by
// point, as a caller would see it, into a temporary ZPM movie in a slot of
// its own, which the ZPM writer then turns into the file image.
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "common/FileImage.h"
#include "interface/Guarded.h"
#include "interface/MovieTable.h"
#include "interface/PointRecord.h"
#include "quillon.h"

namespace qln {
namespace {

constexpr std::uint8_t kBlankedByte = 255;

// The points of a frame are read in batches, one look at the source each:
// the lock is taken once for up to this many points instead of once per
// point, and still held for microseconds only.
constexpr std::size_t kBatchPoints = 1024;

// The copy takes TableLock for each look at the source, never for long: the
// source may be served to other threads while it is copied. It may also be
// deleted meanwhile, and another movie loaded into its slot; from then on
// every look finds nothing, and the copy is known to be cut short.
class SourceReader {
 public:
  // The caller holds TableLock.
  explicit SourceReader(std::int32_t slot) noexcept : slot_(slot), generation_(table_[slot].generation) {}

  bool Vanished() const noexcept { return vanished_; }

  bool FrameExists(std::int32_t frame) const {
    std::lock_guard guard(table_.Lock());
    return StillThere() && table_.FrameExists(slot_, frame);
  }

  // The records of up to kBatchPoints points of the frame from `first` on,
  // as far as they exist: fewer mean that the frame ends there.
  void Points(std::int32_t frame, std::int32_t first, std::vector<MoviePoint> &batch) const {
    batch.clear();
    std::lock_guard guard(table_.Lock());
    if (!StillThere()) {
      return;
    }
    for (std::int32_t point = first; batch.size() < kBatchPoints; ++point) {
      const FoundPoint found = table_.FindPoint(slot_, frame, point);
      if (!found.Exists()) {
        return;
      }
      batch.push_back(PointRecord(found, frame));
    }
  }

  // The source's frame-0 name names the file's movie.
  void CopyFrameZeroName(ZpmMovie &target) const {
    std::lock_guard guard(table_.Lock());
    if (StillThere() && table_.FrameExists(slot_, 0)) {
      Slot &s = table_[slot_];
      target.SetName(s.kind == MovieKind::Zpm ? s.zpm->GetFrameName(0) : s.ilda->GetFrame(0)->GetFrameName());
    }
  }

 private:
  // The caller holds TableLock.
  bool StillThere() const noexcept {
    vanished_ = vanished_ || !table_.SlotExists(slot_) || table_[slot_].generation != generation_;
    return !vanished_;
  }

  MovieTable &table_ = Table();
  std::int32_t slot_;
  std::uint32_t generation_;
  mutable bool vanished_ = false;
};

bool AddPoint(ZpmMovie &target, const MoviePoint &p, std::int32_t frame, std::int32_t point) noexcept {
  const std::uint8_t blanked = p.Blanking == kBlankedByte ? 1 : 0;
  return target.AddPoint(p.X, p.Y, p.Z, p.R, p.G, p.B, blanked, frame, point) == 0;
}

// Copies the frames that exist, each up to its first absent point.
bool CopyMovie(const SourceReader &source, ZpmMovie &target) {
  source.CopyFrameZeroName(target);
  std::vector<MoviePoint> batch;
  batch.reserve(kBatchPoints);
  for (std::int32_t frame = 0; source.FrameExists(frame); ++frame) {
    std::int32_t first = 0;
    do {
      source.Points(frame, first, batch);
      if (batch.empty()) {
        break;
      }
      // The batch's last point goes in first: the frame then grows once to
      // hold the whole batch instead of block by block, and points set in
      // any order make the same movie.
      const auto last = static_cast<std::int32_t>(batch.size()) - 1;
      if (!AddPoint(target, batch.back(), frame, first + last)) {
        return false;
      }
      for (std::int32_t i = 0; i < last; ++i) {
        if (!AddPoint(target, batch[static_cast<std::size_t>(i)], frame, first + i)) {
          return false;
        }
      }
      first += last + 1;
    } while (batch.size() == kBatchPoints);
  }
  return true;
}

// The conversion's own slot and its share of BusyCount, given back on every
// path; normally before the file is written, which needs neither.
class TemporarySlot {
 public:
  explicit TemporarySlot(std::int32_t slot) noexcept : slot_(slot) {}
  TemporarySlot(const TemporarySlot &) = delete;
  TemporarySlot &operator=(const TemporarySlot &) = delete;
  ~TemporarySlot() { Release(); }

  ZpmMovie &Movie() const noexcept { return *Table()[slot_].zpm; }

  void Release() {
    if (slot_ < 0) {
      return;
    }
    MovieTable &table = Table();
    std::lock_guard guard(table.Lock());
    table.FreeSlot(slot_);
    --table.BusyCount;
    slot_ = -1;
  }

 private:
  std::int32_t slot_;
};

std::int32_t SaveAsZpm(std::int32_t slot, const char *path) {
  MovieTable &table = Table();
  std::int32_t temporarySlot = 0;
  std::optional<SourceReader> source;
  {
    std::lock_guard guard(table.Lock());
    if (!table.SlotExists(slot)) {
      return QLN_FAILED;
    }
    source.emplace(slot);
    if (table.BusyCount < 0) {
      return QLN_LOCKED;
    }
    // No slot for the copy means no file: that is a failure, not a success.
    temporarySlot = table.AllocateSlot(MovieKind::Zpm);
    if (temporarySlot < 0) {
      return temporarySlot;
    }
    ++table.BusyCount;
  }

  // The temporary movie is out of every other export's reach, so it is built
  // and written without the lock.
  TemporarySlot temporary(temporarySlot);
  std::unique_ptr<std::uint8_t[]> image;
  std::uint64_t length = 0;
  const bool copied = CopyMovie(*source, temporary.Movie());
  // A source deleted during the copy leaves the slot without its movie,
  // as if it had been gone from the start: no file stands for half a movie.
  if (source->Vanished()) {
    return QLN_FAILED;
  }
  const bool serialised = copied && temporary.Movie().WriteToBuffer(image, length);
  temporary.Release();
  if (!serialised) {
    return QLN_NO_MEMORY;
  }
  if (path == nullptr || !WriteWholeFile(path, {image.get(), static_cast<std::size_t>(length)})) {
    return QLN_WRITE_FAILED;
  }
  return QLN_OK;
}

}  // namespace
}  // namespace qln

using namespace qln;

QLN_API int32_t QLN_CALL QLN_SaveAsZPM(int32_t slot, const char *path) {
  return Guarded(int32_t{QLN_FAILED}, [&] { return SaveAsZpm(slot, path); });
}
