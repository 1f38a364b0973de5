// SPDX-License-Identifier: MIT
// Writing any loaded movie out as a ZPM file. The movie is copied point by
// point, as a caller would see it, into a temporary movie in a slot of its
// own, whose writer then makes the file image.
#include <algorithm>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

#include "common/FailureText.h"
#include "common/MovieView.h"
#include "common/WholeFile.h"
#include "interface/Guarded.h"
#include "interface/MovieFormats.h"
#include "interface/MovieTable.h"
#include "interface/ResultCodes.h"
#include "interface/SourceReader.h"
#include "quillon.h"

namespace qln {
namespace {

// The stored point positions of every frame, a batch of frames a look.
std::vector<std::int32_t> LengthsOf(const SourceReader &source) {
  std::vector<std::int32_t> lengths(static_cast<std::size_t>(std::max(source.FrameCount(), 0)));
  for (std::size_t first = 0; first < lengths.size(); first += kBatchPoints) {
    source.FrameLengths(static_cast<std::int32_t>(first),
                        std::span(lengths).subspan(first, std::min(kBatchPoints, lengths.size() - first)));
  }
  return lengths;
}

// Copies every frame and every point position, so that each frame keeps
// its length and each point its number: a frame or a point that the
// exports do not serve is there all the same, empty or unset.
Status CopyMovie(const SourceReader &source, WritableMovie &target) {
  source.CopyFrameZeroName(target);
  const std::vector<std::int32_t> lengths = LengthsOf(source);
  if (lengths.empty()) {
    return {};
  }
  // The last frame first: a movie of more frames than the copy's file can
  // carry is refused before anything else is made, and the frames before
  // it are made in one step, empty. Then every frame with points is made
  // whole before its points: the copy lays its file out once, and each
  // point goes straight into its record.
  const auto last = static_cast<std::int32_t>(lengths.size() - 1);
  if (Status made = target.MakeFrame(last, lengths.back()); !made) {
    return made;
  }
  for (std::int32_t frame = 0; frame < last; ++frame) {
    if (lengths[static_cast<std::size_t>(frame)] == 0) {
      continue;
    }
    if (Status made = target.MakeFrame(frame, lengths[static_cast<std::size_t>(frame)]); !made) {
      return made;
    }
  }
  auto batch = std::make_unique<Batch>();
  for (std::int32_t frame = 0; frame <= last; ++frame) {
    const std::int32_t length = lengths[static_cast<std::size_t>(frame)];
    for (std::int32_t first = 0; first < length;) {
      const std::span<const PointRecord> points = source.Points(frame, first, *batch);
      if (Status set = target.SetPoints(frame, first, points); !set) {
        return set;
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
    table.Update([&] {
      --table.BusyCount;
      return table.TakeMovie(slot_);
    });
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
