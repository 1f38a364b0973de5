// SPDX-License-Identifier: MIT
#include "RenderCommand.h"

#include <quillon.h>

#include <cstdio>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ArgumentReader.h"
#include "CommandUsage.h"
#include "FileSuffix.h"
#include "FrameNumber.h"
#include "FrameReading.h"
#include "LoadMovie.h"
#include "PngDrawing.h"
#include "PngFile.h"
#include "ReplaceFile.h"
#include "StandardOutput.h"
#include "SvgDrawing.h"

namespace qln::tool {

namespace {

constexpr const char *kUsage =
    "usage: quillon [--classic] render MOVIE [FRAME|all] OUT.svg|OUT.png\n"
    "  FRAME (from 0, default 0) drawn as one picture 1024 pixels square, or all\n"
    "  frames in a grid of numbered cells; the suffix of OUT, in any case, chooses\n"
    "  SVG or PNG (a PNG grid has no numbers, and its cells shrink to keep it\n"
    "  within 4096 pixels)\n"
    "  MOVIE - reads the movie from standard input.\n";

constexpr double kFrameSide = 1024;
constexpr double kSheetCell = 160;
constexpr std::int32_t kLargestPngSide = 4096;
constexpr std::int32_t kAllFrames = -1;

enum class ImageFormat { Unknown, Svg, Png };

ImageFormat FormatOf(std::string_view target) {
  if (HasSuffix(target, ".svg")) {
    return ImageFormat::Svg;
  }
  if (HasSuffix(target, ".png")) {
    return ImageFormat::Png;
  }
  return ImageFormat::Unknown;
}

bool ParseFrame(const char *text, std::int32_t &frame) {
  if (std::string_view(text) == "all") {
    frame = kAllFrames;
    return true;
  }
  return ParseFrameNumber(text, frame);
}

const render::FrameCalls kLinkedCalls{&QLN_GetPoint, &QLN_GetPointsOfFrame, &QLN_GetNumOfDimensions};

// The file's bytes, or false after saying why there are none.
bool Draw(ImageFormat format, std::int32_t slot, std::int32_t frame, std::string &bytes) {
  const auto frameAt = [slot](std::int32_t f) { return render::ReadFrame(kLinkedCalls, slot, f); };
  if (format == ImageFormat::Svg) {
    bytes = frame == kAllFrames ? SheetSvg(QLN_GetNumOfMovieFrames(slot), frameAt, kSheetCell)
                                : FrameSvg(frameAt(frame), kFrameSide);
    return true;
  }
  const RasterImage image = frame == kAllFrames
                                ? SheetPicture(QLN_GetNumOfMovieFrames(slot), frameAt, kSheetCell, kLargestPngSide)
                                : FramePicture(frameAt(frame), static_cast<std::int32_t>(kFrameSide));
  std::string error;
  if (!EncodePng(image, bytes, error)) {
    std::fprintf(stderr, "quillon: %s\n", error.c_str());
    return false;
  }
  return true;
}

}  // namespace

int RenderCommand(std::span<char *const> arguments) {
  const CommandUsage usage("quillon render", kUsage);
  std::vector<const char *> given;
  if (const auto done = ReadArguments(arguments, {}, {.needed = {"MOVIE", "OUT"}, .most = 3}, usage, given)) {
    return *done;
  }
  const char *movie = given.front();
  const char *target = given.back();
  std::int32_t frame = 0;
  if (given.size() == 3 && !ParseFrame(given[1], frame)) {
    return usage.Mistake(std::string("'").append(given[1]).append("' is neither a frame number nor 'all'"));
  }
  const ImageFormat format = FormatOf(target);
  if (format == ImageFormat::Unknown) {
    return usage.Mistake("cannot tell the image format of " + std::string(target) + ": use .svg or .png");
  }
  std::string words;
  const std::int32_t slot = quillon::LoadMovie(movie, words);
  if (slot < 0) {
    return 1;
  }
  const std::int32_t frames = QLN_GetNumOfMovieFrames(slot);
  if (frame >= frames) {
    std::fprintf(stderr, "quillon: the movie has %d frames, numbered from 0\n", frames);
    QLN_DeleteMovie(slot);
    return 1;
  }
  std::string bytes;
  const bool drawn = Draw(format, slot, frame, bytes);
  QLN_DeleteMovie(slot);
  if (!drawn) {
    return 1;
  }
  std::string error;
  if (!ReplaceFile(target, bytes, error)) {
    std::fprintf(stderr, "quillon: %s\n", error.c_str());
    return 1;
  }
  quillon::Print("%s written\n", target);
  return 0;
}

}  // namespace qln::tool
