// Handing out points, one at a time, and the per-frame questions a point
// consumer asks.
#include <optional>

#include "common/MovieView.h"
#include "interface/AskMovie.h"
#include "interface/MoviePointOf.h"
#include "quillon.h"

namespace qln {
namespace {

constexpr const char *kUnknownFrameName = "Unknown";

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
