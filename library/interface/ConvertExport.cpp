// Writing any loaded movie out as a ZPM file. The movie is copied point by
// point, as a caller would see it, into a temporary movie in a slot of its
// own, whose writer then makes the file image.
#include <array>
#include <memory>
#include <mutex>
#include <optional>
#include <span>

#include "common/FailureText.h"
#include "common/MovieView.h"
#include "common/WholeFile.h"
#include "interface/Guarded.h"
#include "interface/MovieFormats.h"
#include "interface/MovieTable.h"
#include "interface/ResultCodes.h"
#include "quillon.h"

namespace qln {
namespace {

// The points of a frame are read in batches, one look at the source each:
// the lock is taken once for up to this many points instead of once per
// point, and still held for microseconds only.
constexpr std::size_t kBatchPoints = 1024;
using Batch = std::array<PointRecord, kBatchPoints>;

// The copy takes TableLock for each look at the source, never for long: the
// source may be served to other threads while it is copied. It may also be
// deleted meanwhile, and another movie loaded into its slot; from then on
// every look finds nothing, and the copy is known to be cut short.
class SourceReader {
 public:
  // The caller holds TableLock.
  explicit SourceReader(std::int32_t slot) noexcept : slot_(slot), generation_(table_[slot].generation) {}

  bool Vanished() const noexcept { return vanished_; }

  std::int32_t FrameCount() const {
    std::lock_guard guard(table_.Lock());
    const MovieView *movie = StillThere();
    return movie != nullptr ? movie->FrameCount() : 0;
  }

  // Every stored point position, those that do not exist included.
  std::int32_t PointsOfFrame(std::int32_t frame) const {
    std::lock_guard guard(table_.Lock());
    const MovieView *movie = StillThere();
    return movie != nullptr ? movie->PointsOfFrame(frame) : 0;
  }

  // The records of up to a batch of points of the frame from `first` on, as
  // far as they exist: fewer mean that a point that does not exist, or the
  // end of the frame, comes next.
  std::span<const PointRecord> Points(std::int32_t frame, std::int32_t first, Batch &batch) const {
    std::lock_guard guard(table_.Lock());
    const MovieView *movie = StillThere();
    return {batch.data(), movie != nullptr ? movie->Points(frame, first, batch) : 0};
  }

  // The source's frame-0 name names the file's movie.
  void CopyFrameZeroName(WritableMovie &target) const {
    std::lock_guard guard(table_.Lock());
    const MovieView *movie = StillThere();
    if (const char *name = movie != nullptr ? movie->FrameName(0) : nullptr) {
      target.SetName(name);
    }
  }

 private:
  // The caller holds TableLock.
  const MovieView *StillThere() const noexcept {
    const MovieView *movie = table_.Find(slot_);
    vanished_ = vanished_ || movie == nullptr || table_[slot_].generation != generation_;
    return vanished_ ? nullptr : movie;
  }

  MovieTable &table_ = Table();
  std::int32_t slot_;
  std::uint32_t generation_;
  mutable bool vanished_ = false;
};

// Copies every frame and every point position, so that each frame keeps
// its length and each point its number: a frame or a point that the
// exports do not serve is there all the same, empty or unset.
Status CopyMovie(const SourceReader &source, WritableMovie &target) {
  source.CopyFrameZeroName(target);
  auto batch = std::make_unique<Batch>();
  const std::int32_t frames = source.FrameCount();
  for (std::int32_t frame = 0; frame < frames; ++frame) {
    const std::int32_t length = source.PointsOfFrame(frame);
    // Made whole at once: the frame grows once instead of block by block.
    if (Status made = target.MakeFrame(frame, length); !made) {
      return made;
    }
    for (std::int32_t first = 0; first < length;) {
      const std::span<const PointRecord> points = source.Points(frame, first, *batch);
      for (std::size_t i = 0; i < points.size(); ++i) {
        if (Status set = target.SetPoint(frame, first + static_cast<std::int32_t>(i), points[i]); !set) {
          return set;
        }
      }
      first += static_cast<std::int32_t>(points.size());
      // A short batch stops before a point that is not served: it stays unset.
      if (points.size() < kBatchPoints) {
        ++first;
      }
    }
  }
  return {};
}

// The conversion's own slot and its share of BusyCount, given back on every
// path; normally before the file is written, which needs neither.
class TemporarySlot {
 public:
  explicit TemporarySlot(std::int32_t slot) noexcept : slot_(slot) {}
  TemporarySlot(const TemporarySlot &) = delete;
  TemporarySlot &operator=(const TemporarySlot &) = delete;
  ~TemporarySlot() { Release(); }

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

Status SaveAs(std::int32_t slot, const char *path) {
  MovieTable &table = Table();
  std::optional<SourceReader> source;
  WritableMovie *copy = nullptr;
  Expected<std::int32_t> copySlot = Unexpected{Cause::NoEmptySlot};
  {
    std::lock_guard guard(table.Lock());
    if (table.Find(slot) == nullptr) {
      return Unexpected{Cause::NoMovie};
    }
    source.emplace(slot);
    if (table.BusyCount < 0) {
      return Unexpected{Cause::Locked};
    }
    // No slot for the copy means no file: that is a failure, not a success.
    copySlot = table.AllocateSlot([&] {
      std::unique_ptr<WritableMovie> made = MakeConversionCopy(path);
      copy = made.get();
      return made;
    });
    if (!copySlot) {
      return Unexpected{copySlot.error()};
    }
    ++table.BusyCount;
  }

  // The copy is out of every other export's reach, so it is built and
  // written without the lock.
  TemporarySlot temporary(*copySlot);
  const Status copied = CopyMovie(*source, *copy);
  // A source deleted during the copy leaves the slot without its movie,
  // as if it had been gone from the start: no file stands for half a movie.
  if (source->Vanished()) {
    return Unexpected{Cause::SourceVanished};
  }
  if (!copied) {
    return copied;
  }
  const Expected<ByteImage> image = copy->Image();
  temporary.Release();
  if (!image) {
    return Unexpected{image.error()};
  }
  return WriteWholeFile(path, image->Bytes());
}

}  // namespace
}  // namespace qln

using namespace qln;

QLN_API int32_t QLN_CALL QLN_SaveAsZPM(int32_t slot, const char *path) {
  ClearFailureText();
  return Guarded(int32_t{QLN_FAILED}, [&] {
    const Status saved = SaveAs(slot, path);
    return saved ? int32_t{QLN_OK} : FailWith(CodedExport::Convert, saved.error());
  });
}
