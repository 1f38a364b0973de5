// SPDX-License-Identifier: MIT
#include "RenderCommand.h"

#include <quillon.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "FrameReading.h"
#include "LoadMovie.h"
#include "ReplaceFile.h"
#include "SvgDrawing.h"

namespace qln::tool {
namespace {

constexpr double kFrameSide = 1024;
constexpr double kSheetCell = 160;
constexpr std::int32_t kAllFrames = -1;

int Usage() {
  std::fputs(
      "usage: quillon render MOVIE [FRAME|all] OUT.svg\n"
      "  FRAME (from 0, default 0) as one picture, or all frames in a grid\n",
      stderr);
  return 2;
}

bool ParseFrame(const char *text, std::int32_t &frame) {
  if (std::string(text) == "all") {
    frame = kAllFrames;
    return true;
  }
  char *end = nullptr;
  const long value = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || value < 0 || value > INT32_MAX) {
    return false;
  }
  frame = static_cast<std::int32_t>(value);
  return true;
}

const render::FrameCalls kLinkedCalls{&QLN_GetPoint, &QLN_GetPointsOfFrame, &QLN_GetNumOfDimensions};

}  // namespace

int RenderCommand(int count, char **arguments) {
  if (count != 2 && count != 3) {
    return Usage();
  }
  const char *movie = arguments[0];
  const char *target = arguments[count - 1];
  std::int32_t frame = 0;
  if (count == 3 && !ParseFrame(arguments[1], frame)) {
    std::fprintf(stderr, "quillon: '%s' is neither a frame number nor 'all'\n", arguments[1]);
    return 2;
  }
  std::string warning;
  const std::int32_t slot = quillon::LoadMovie(movie, warning);
  if (slot < 0) {
    return 1;
  }
  const std::int32_t frames = QLN_GetNumOfMovieFrames(slot);
  if (frame >= frames) {
    std::fprintf(stderr, "quillon: the movie has %d frames, numbered from 0\n", frames);
    QLN_DeleteMovie(slot);
    return 1;
  }
  const std::string svg =
      frame == kAllFrames
          ? SheetSvg(
                frames, [slot](std::int32_t f) { return render::ReadFrame(kLinkedCalls, slot, f); }, kSheetCell)
          : FrameSvg(render::ReadFrame(kLinkedCalls, slot, frame), kFrameSide);
  QLN_DeleteMovie(slot);
  std::string error;
  if (!ReplaceFile(target, svg, error)) {
    std::fprintf(stderr, "quillon: %s\n", error.c_str());
    return 1;
  }
  std::printf("%s written\n", target);
  return 0;
}

}  // namespace qln::tool
