// SPDX-License-Identifier: MIT
// quillon: a look into laser movies through the Quillon library.
//
//   quillon info FILE             the movie's summary, frame by frame
//   quillon points FILE [FRAME]   the points as the library hands them out
//   quillon convert FILE OUT      the movie written as ZPM or ILDA (Convert.cpp)
//   quillon render FILE [FRAME|all] OUT.svg   a frame, or all, drawn as SVG
//   quillon play FILE URL [options]   the movie on a laser (PlayCommand.cpp)
//   quillon dacs [--wait S]       the DACs on the network
//   quillon dac-emulator etherdream|idn ...   a DAC's part, recorded (emulator/)
//
// True colour, ZPM suffixes in any case and unsigned ILDA counts are on
// unless --classic comes first, which reads as the library always read.
#include <quillon.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "Convert.h"
#include "LoadMovie.h"
#include "PlayCommand.h"
#include "Questions.h"
#include "RenderCommand.h"
#include "emulator/DacEmulatorCommand.h"

namespace {

constexpr int32_t kOwnReadOptions = QLN_READ_TRUE_COLOR | QLN_READ_ZPM_SUFFIX_ANY_CASE | QLN_READ_FULL_COUNTS;

int Usage() {
  std::fputs(
      "usage: quillon [--classic] info FILE\n"
      "       quillon [--classic] points FILE [FRAME]\n"
      "       quillon [--classic] convert FILE OUT.zpm|OUT.ild [--format 0|1|4|5]\n"
      "       quillon [--classic] render FILE [FRAME|all] OUT.svg\n"
      "       quillon [--classic] play FILE etherdream://HOST|idn://HOST [options]\n"
      "       quillon dacs [--wait SECONDS]\n"
      "       quillon dac-emulator etherdream|idn [--port N] [--broadcast ADDRESS] [--record OUT] [--log OUT.csv]\n"
      "  FILE - reads the movie from standard input.\n",
      stderr);
  return 2;
}

// What the last load that succeeded still had to say, for info's summary.
std::string loadWarning;

int32_t Load(const char *path) { return quillon::LoadMovie(path, loadWarning); }

bool ParseFrame(const char *text, int32_t &frame) {
  char *end = nullptr;
  const long value = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || value < 0 || value > INT32_MAX) {
    return false;
  }
  frame = static_cast<int32_t>(value);
  return true;
}

// What a frame was read from, in the words of its file format.
const char *FrameFormatName(int32_t format) {
  switch (format) {
    case QLN_FRAME_ILDA_3D:
      return "ILDA format 0";
    case QLN_FRAME_ILDA_2D:
      return "ILDA format 1";
    case QLN_FRAME_ILDA_3D_TRUE_COLOR:
      return "ILDA format 4";
    case QLN_FRAME_ILDA_2D_TRUE_COLOR:
      return "ILDA format 5";
    case QLN_FRAME_ILDA_3D_COLOR_TABLE:
      return "ILDA format 0 coloured by format 3";
    case QLN_FRAME_ILDA_2D_COLOR_TABLE:
      return "ILDA format 1 coloured by format 3";
    case QLN_FRAME_ZPM:
      return "ZPM";
    default:
      return "unknown format";
  }
}

int Info(const char *path) {
  const int32_t slot = Load(path);
  if (slot < 0) {
    return 1;
  }
  const int32_t frames = QLN_GetNumOfMovieFrames(slot);
  std::printf("Movie name  : %s\n", QLN_GetMovieName(slot));
  std::printf("Movie frames: %d\n", frames);
  std::printf("ColorTables : %d\n", QLN_GetNumOfColorTables(slot));
  std::printf("Scanheads   : %d\n", QLN_GetMovieNumOfScannerHeads(slot));
  std::printf("Frame 0 name: %s\n", QLN_GetFrameName(slot));
  if (!loadWarning.empty()) {
    std::printf("Warning     : %s\n", loadWarning.c_str());
  }
  for (int32_t frame = 0; frame < frames; ++frame) {
    const int32_t dimensions = QLN_GetNumOfDimensions(slot, frame);
    if (dimensions < 0) {
      std::printf("frame %d: %d points, no points served\n", frame, QLN_GetPointsOfFrame(slot, frame));
    } else {
      std::printf("frame %d: %d points, %dD, %s\n", frame, QLN_GetPointsOfFrame(slot, frame), dimensions,
                  FrameFormatName(QLN_GetFrameFormat(slot, frame)));
    }
  }
  return 0;
}

void PrintFrame(int32_t slot, int32_t frame) {
  const int32_t points = QLN_GetPointsOfFrame(slot, frame);
  for (int32_t point = 0; point < points; ++point) {
    const MoviePoint p = QLN_GetPoint(slot, frame, point);
    if (p.FrameNr == QLN_NO_POINT_FRAME) {
      std::printf("%d %d absent\n", frame, point);
    } else {
      std::printf("%d %d x=%d y=%d z=%d rgb=%u,%u,%u %s\n", frame, point, p.X, p.Y, p.Z, p.R, p.G, p.B,
                  p.Blanking != 0 ? "blanked" : "lit");
    }
  }
}

int Points(const char *path, const char *frameText) {
  int32_t onlyFrame = 0;
  if (frameText != nullptr && !ParseFrame(frameText, onlyFrame)) {
    std::fprintf(stderr, "quillon: '%s' is not a frame number\n", frameText);
    return 2;
  }
  const int32_t slot = Load(path);
  if (slot < 0) {
    return 1;
  }
  const int32_t frames = QLN_GetNumOfMovieFrames(slot);
  if (frameText != nullptr) {
    if (onlyFrame >= frames) {
      std::fprintf(stderr, "quillon: the movie has %d frames\n", frames);
      return 1;
    }
    PrintFrame(slot, onlyFrame);
    return 0;
  }
  for (int32_t frame = 0; frame < frames; ++frame) {
    PrintFrame(slot, frame);
  }
  return 0;
}

int Run(int argc, char **argv) {
  const bool classic = argc > 1 && std::string(argv[1]) == "--classic";
  if (classic) {
    --argc;
    ++argv;
  }
  QLN_SetReadOptions(classic ? 0 : kOwnReadOptions);
  const std::string command = argc > 1 ? argv[1] : "";
  if (command == "info" && argc == 3) {
    return Info(argv[2]);
  }
  if (command == "points" && (argc == 3 || argc == 4)) {
    return Points(argv[2], argc == 4 ? argv[3] : nullptr);
  }
  if (command == "convert") {
    return Convert(argc - 2, argv + 2);
  }
  if (command == "render") {
    return qln::tool::RenderCommand(argc - 2, argv + 2);
  }
  if (command == "play") {
    return qln::tool::PlayCommand(argc - 2, argv + 2);
  }
  if (command == "dacs") {
    return qln::tool::DacsCommand(argc - 2, argv + 2);
  }
  if (command == "dac-emulator") {
    return qln::tool::DacEmulatorCommand(argc - 2, argv + 2);
  }
  return Usage();
}

}  // namespace

int main(int argc, char **argv) {
  quillon::AnswerQuestionsUnasked();
  const int status = Run(argc, argv);
  quillon::ReportQuestions();
  return status;
}
