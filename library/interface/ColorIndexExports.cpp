// SPDX-License-Identifier: MIT
// The colour-table entries of an indexed frame's points, for a program that
// shows a frame's colours as its file keeps them rather than as RGB.
#include <algorithm>
#include <cstddef>
#include <optional>
#include <span>

#include "common/MovieView.h"
#include "interface/AskMovie.h"
#include "quillon.h"

namespace qln {
namespace {

// A frame coloured by a true-colour table takes its colours from that
// table, which no export hands out: its entries would name nothing.
bool IsIndexed(const std::optional<FrameFormat> format) {
  return format == FrameFormat::Ilda3D || format == FrameFormat::Ilda2D;
}

}  // namespace
}  // namespace qln

using namespace qln;

QLN_API int32_t QLN_CALL QLN_GetFrameColorIndexes(int32_t slot, int32_t frame, int32_t first, uint8_t *indexes,
                                                  int32_t capacity) {
  if (first < 0 || capacity < 0 || (indexes == nullptr && capacity > 0)) {
    return -1;
  }
  return AskMovie(slot, int32_t{-1}, [&](const MovieView &movie) noexcept -> int32_t {
    const int32_t stored = movie.PointsOfFrame(frame);
    if (stored < 0 || !IsIndexed(movie.FormatOfFrame(frame))) {
      return -1;
    }
    const int32_t count = first < stored ? std::min(capacity, stored - first) : 0;
    const std::span<std::uint8_t> run(indexes, static_cast<std::size_t>(count));
    return static_cast<int32_t>(movie.ColourIndexes(frame, first, run));
  });
}
