// SPDX-License-Identifier: MIT
#include "PointsCommand.h"

#include <quillon.h>

#include <cstdio>
#include <span>
#include <string>
#include <vector>

#include "ArgumentReader.h"
#include "CommandUsage.h"
#include "FrameNumber.h"
#include "JsonText.h"
#include "LoadMovie.h"
#include "StandardOutput.h"

namespace qln::tool {

namespace {

constexpr const char *kUsage =
    "usage: quillon [--classic] points [--json] FILE [FRAME]\n"
    "  every point of FRAME (from 0), or of every frame, as QLN_GetPoint gives it:\n"
    "  frame, point, x, y, z, colour and blanking, or \"absent\"\n"
    "  --json   one JSON object a point, one a line (docs/json.md)\n"
    "  FILE - reads the movie from standard input.\n";

constexpr const char *kPointSchema = "quillon-point/1";

void PrintText(std::int32_t frame, std::int32_t point, const MoviePoint &p) {
  if (p.FrameNr == QLN_NO_POINT_FRAME) {
    quillon::Print("%d %d absent\n", frame, point);
  } else {
    quillon::Print("%d %d x=%d y=%d z=%d rgb=%u,%u,%u %s\n", frame, point, p.X, p.Y, p.Z, p.R, p.G, p.B,
                   p.Blanking != 0 ? "blanked" : "lit");
  }
}

void PrintJson(std::int32_t frame, std::int32_t point, const MoviePoint &p) {
  JsonObject object;
  object.Text("schema", kPointSchema).Number("frame", frame).Number("point", point);
  if (p.FrameNr == QLN_NO_POINT_FRAME) {
    object.Bool("present", false);
  } else {
    object.Bool("present", true)
        .Number("x", p.X)
        .Number("y", p.Y)
        .Number("z", p.Z)
        .Number("r", p.R)
        .Number("g", p.G)
        .Number("b", p.B)
        .Bool("blanked", p.Blanking != 0);
  }
  quillon::Write(object.Take() + "\n");
}

void PrintFrame(std::int32_t slot, std::int32_t frame, bool json) {
  const std::int32_t points = QLN_GetPointsOfFrame(slot, frame);
  for (std::int32_t point = 0; point < points && quillon::OutputWorks(); ++point) {
    const MoviePoint p = QLN_GetPoint(slot, frame, point);
    if (json) {
      PrintJson(frame, point, p);
    } else {
      PrintText(frame, point, p);
    }
  }
}

}  // namespace

int PointsCommand(std::span<char *const> arguments) {
  const CommandUsage usage("quillon points", kUsage);
  bool json = false;
  const Option options[] = {Flag("--json", json)};
  std::vector<const char *> given;
  if (const auto done = ReadArguments(arguments, options, {.needed = {"FILE"}, .most = 2}, usage, given)) {
    return *done;
  }
  const char *frameText = given.size() == 2 ? given[1] : nullptr;
  std::int32_t onlyFrame = 0;
  if (frameText != nullptr && !ParseFrameNumber(frameText, onlyFrame)) {
    return usage.Mistake(std::string("'").append(frameText).append("' is not a frame number"));
  }
  std::string words;
  const std::int32_t slot = quillon::LoadMovie(given[0], words);
  if (slot < 0) {
    return 1;
  }
  const std::int32_t frames = QLN_GetNumOfMovieFrames(slot);
  if (frameText != nullptr) {
    if (onlyFrame >= frames) {
      std::fprintf(stderr, "quillon: the movie has %d frames, numbered from 0\n", frames);
      return 1;
    }
    PrintFrame(slot, onlyFrame, json);
    return 0;
  }
  for (std::int32_t frame = 0; frame < frames && quillon::OutputWorks(); ++frame) {
    PrintFrame(slot, frame, json);
  }
  return 0;
}

}  // namespace qln::tool
