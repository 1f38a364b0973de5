// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "common/MovieView.h"
#include "interface/MovieTable.h"

namespace qln {

// The points of a frame are read in batches, one look at the source each:
// the lock is taken once for up to this many points instead of once per
// point, and still held for microseconds only, which is as long as a
// writer waits for it.
constexpr std::size_t kBatchPoints = 1024;
using Batch = std::array<PointRecord, kBatchPoints>;

// A copy takes TableLock shared for each look at the source, never for
// long: the source is served to other threads while it is copied. It may also be
// deleted meanwhile, and another movie loaded into its slot; from then on
// every look finds nothing, and the copy is known to be cut short.
class SourceReader {
 public:
  // The caller holds TableLock, any way in.
  explicit SourceReader(std::int32_t slot) noexcept : slot_(slot), generation_(table_[slot].generation) {}

  bool Vanished() const noexcept { return vanished_; }

  // Runs look(movie) under TableLock, shared, while the source is still there;
  // false once it is gone.
  template <typename Body>
  bool Look(Body &&look) const {
    SharedLook guard(table_.Lock());
    const MovieView *movie = StillThere();
    if (movie != nullptr) {
      look(*movie);
    }
    return movie != nullptr;
  }

  std::int32_t FrameCount() const {
    SharedLook guard(table_.Lock());
    const MovieView *movie = StillThere();
    return movie != nullptr ? movie->FrameCount() : 0;
  }

  // Every stored point position, those that do not exist included.
  std::int32_t PointsOfFrame(std::int32_t frame) const {
    SharedLook guard(table_.Lock());
    const MovieView *movie = StillThere();
    return movie != nullptr ? movie->PointsOfFrame(frame) : 0;
  }

  // Every stored point position of each frame from `first` on, as many
  // frames as `lengths` holds, in one look: a movie of many short or empty
  // frames costs no look for each. Zero for a frame once the source is gone.
  void FrameLengths(std::int32_t first, std::span<std::int32_t> lengths) const {
    SharedLook guard(table_.Lock());
    const MovieView *movie = StillThere();
    for (std::size_t at = 0; at < lengths.size(); ++at) {
      lengths[at] = movie != nullptr ? movie->PointsOfFrame(first + static_cast<std::int32_t>(at)) : 0;
    }
  }

  // The records of up to a batch of points of the frame from `first` on, as
  // far as they exist: fewer mean that a point that does not exist, or the
  // end of the frame, comes next.
  std::span<const PointRecord> Points(std::int32_t frame, std::int32_t first, Batch &batch) const {
    SharedLook guard(table_.Lock());
    const MovieView *movie = StillThere();
    return {batch.data(), movie != nullptr ? movie->Points(frame, first, batch) : 0};
  }

  // The source's frame-0 name names the file's movie.
  void CopyFrameZeroName(WritableMovie &target) const {
    SharedLook guard(table_.Lock());
    const MovieView *movie = StillThere();
    if (const char *name = movie != nullptr ? movie->FrameName(0) : nullptr) {
      target.SetName(name);
    }
  }

 private:
  // The caller holds TableLock shared.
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

}  // namespace qln
