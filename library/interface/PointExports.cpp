// SPDX-License-Identifier: MIT
// Handing out points, one at a time, and the per-frame questions a point
// consumer asks.
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <optional>
#include <span>

#include "common/MovieView.h"
#include "common/PointRecord.h"
#include "interface/AskMovie.h"
#include "interface/MoviePointOf.h"
#include "quillon.h"

namespace qln {
namespace {

constexpr const char *kUnknownFrameName = "Unknown";

// The movie writes the records straight into the caller's array, a run at
// a time. A run ends at a position the movie does not serve; that one goes
// out as QLN_GetPoint gives it, and the next run starts after it.
void CopyFramePoints(const MovieView &movie, int32_t frame, int32_t first, MoviePoint *points,
                     std::size_t count) noexcept {
  const std::span<std::byte> bytes{reinterpret_cast<std::byte *>(points), count * sizeof(MoviePoint)};
  for (std::size_t done = 0; done < count;) {
    const int32_t at = first + static_cast<int32_t>(done);
    const std::span<std::byte> rest = bytes.subspan(done * sizeof(MoviePoint));
    std::size_t run = movie.Points(frame, at, RecordSink(rest));
    if (done + run < count) {
      const PointRecord absent = movie.Point(frame, at + static_cast<int32_t>(run));
      std::memcpy(rest.data() + run * sizeof(MoviePoint), &absent, sizeof absent);
      ++run;
    }
    done += run;
  }
}

}  // namespace
}  // namespace qln

using namespace qln;

QLN_API MoviePoint QLN_CALL QLN_GetPoint(int32_t slot, int32_t frame, int32_t point) {
  return MoviePointOf(AskMovie(slot, record::WordsOf(record::None()), [&](const MovieView &movie) noexcept {
    return record::WordsOf(movie.Point(frame, point));
  }));
}

QLN_API MoviePoint QLN_CALL QLN_FetchNextMoviePoint(int32_t slot) {
  return MoviePointOf(MoveMovieCursor(slot, record::WordsOf(record::None()),
                                      [](MovieView &movie) noexcept { return record::WordsOf(movie.FetchNext()); }));
}

QLN_API QLN_BOOL QLN_CALL QLN_RewindMovie(int32_t slot) {
  return MoveMovieCursor(slot, false, [](MovieView &movie) noexcept {
    movie.MoveCursorBefore(0);
    return true;
  });
}

QLN_API QLN_BOOL QLN_CALL QLN_JumpToFrame(int32_t slot, int32_t frame) {
  return MoveMovieCursor(slot, false, [&](MovieView &movie) noexcept {
    if (!movie.FrameExists(frame)) {
      return false;
    }
    movie.MoveCursorBefore(frame);
    return true;
  });
}

QLN_API int32_t QLN_CALL QLN_GetPointsOfFrame(int32_t slot, int32_t frame) {
  return AskMovie(slot, int32_t{-1}, [&](const MovieView &movie) noexcept { return movie.PointsOfFrame(frame); });
}

QLN_API int32_t QLN_CALL QLN_GetFramePoints(int32_t slot, int32_t frame, int32_t first, MoviePoint *points,
                                            int32_t capacity) {
  if (first < 0 || capacity < 0 || (points == nullptr && capacity > 0)) {
    return -1;
  }
  return AskMovie(slot, int32_t{-1}, [&](const MovieView &movie) noexcept -> int32_t {
    const int32_t stored = movie.PointsOfFrame(frame);
    if (stored < 0) {
      return -1;
    }
    const int32_t count = first < stored ? std::min(capacity, stored - first) : 0;
    CopyFramePoints(movie, frame, first, points, static_cast<std::size_t>(count));
    return count;
  });
}

QLN_API int32_t QLN_CALL QLN_GetNumOfDimensions(int32_t slot, int32_t frame) {
  return AskMovie(slot, int32_t{-1}, [&](const MovieView &movie) noexcept { return movie.Dimensions(frame); });
}

QLN_API int32_t QLN_CALL QLN_GetFrameFormat(int32_t slot, int32_t frame) {
  return AskMovie(slot, int32_t{-1}, [&](const MovieView &movie) noexcept -> int32_t {
    const std::optional<FrameFormat> format = movie.FormatOfFrame(frame);
    if (!format) {
      return -1;
    }
    switch (*format) {
      case FrameFormat::Ilda3D:
        return QLN_FRAME_ILDA_3D;
      case FrameFormat::Ilda2D:
        return QLN_FRAME_ILDA_2D;
      case FrameFormat::Ilda3DTrueColour:
        return QLN_FRAME_ILDA_3D_TRUE_COLOR;
      case FrameFormat::Ilda2DTrueColour:
        return QLN_FRAME_ILDA_2D_TRUE_COLOR;
      case FrameFormat::Ilda3DColourTable:
        return QLN_FRAME_ILDA_3D_COLOR_TABLE;
      case FrameFormat::Ilda2DColourTable:
        return QLN_FRAME_ILDA_2D_COLOR_TABLE;
      case FrameFormat::Zpm:
        return QLN_FRAME_ZPM;
    }
    return -1;
  });
}

QLN_API const char *QLN_CALL QLN_GetFrameName(int32_t slot) {
  const char *name = AskMovie(slot, static_cast<const char *>(nullptr),
                              [](const MovieView &movie) noexcept { return movie.FrameName(0); });
  return name != nullptr ? name : kUnknownFrameName;
}
