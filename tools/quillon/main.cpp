// quillon: a look into laser movies through the Quillon library.
//
//   quillon info FILE             the movie's summary, frame by frame
//   quillon points FILE [FRAME]   the points as the library hands them out
//   quillon convert FILE OUT.zpm  the movie written as a ZPM file
//
// True colour, ZPM suffixes in any case and the mended reading rules are on
// unless --classic comes first, which reads as the library always read.
#include <quillon.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "Questions.h"

namespace {

constexpr int32_t kOwnReadOptions = QLN_READ_TRUE_COLOR | QLN_READ_ZPM_SUFFIX_ANY_CASE | QLN_READ_MENDED_RULES;

int Usage() {
  std::fputs(
      "usage: quillon [--classic] info FILE\n"
      "       quillon [--classic] points FILE [FRAME]\n"
      "       quillon [--classic] convert FILE OUT.zpm\n",
      stderr);
  return 2;
}

const char *LoadFailure(int32_t code) {
  switch (code) {
    case QLN_FAILED:
      return "no movie could be read from it (missing, empty, unreadable or without frames), or no slot is free";
    case QLN_NO_MEMORY:
      return "there is not enough memory for it";
    case QLN_LOCKED:
      return "the library is deleting all movies";
    default:
      return "the library refused it";
  }
}

const char *ConversionFailure(int32_t code) {
  switch (code) {
    case QLN_FAILED:
      return "the movie is gone (deleted while it was copied), or no slot is free for the copy";
    case QLN_NO_MEMORY:
      return "there is not enough memory for the copy";
    case QLN_LOCKED:
      return "the library is deleting all movies";
    case QLN_WRITE_FAILED:
      return "the file could not be written";
    default:
      return "the library refused it";
  }
}

// The library's own words when it has them, else those of the code.
const char *Cause(const char *fromCode) {
  const char *words = QLN_GetLastError();
  return words != nullptr && *words != '\0' ? words : fromCode;
}

// What a load that succeeded still had to say, a file cut short among it;
// empty when it went cleanly. Taken before any other call can clear it.
std::string loadWarning;

// The slot of the loaded movie, or -1 after saying why there is none.
int32_t Load(const char *path) {
  const int32_t slot = QLN_Readmovie(path);
  quillon::ReportQuestions();
  if (slot < 0) {
    std::fprintf(stderr, "quillon: cannot load %s: %s\n", path, Cause(LoadFailure(slot)));
    return slot;
  }
  loadWarning = QLN_GetLastError();
  if (!loadWarning.empty()) {
    int32_t empty = 0;
    const int32_t frames = QLN_GetNumOfMovieFrames(slot);
    for (int32_t frame = 0; frame < frames; ++frame) {
      empty += QLN_GetPointsOfFrame(slot, frame) == 0 ? 1 : 0;
    }
    loadWarning += "; " + std::to_string(empty) + " of " + std::to_string(frames) + " frames are empty";
    std::fprintf(stderr, "quillon: warning: %s: %s\n", path, loadWarning.c_str());
  }
  return slot;
}

bool ParseFrame(const char *text, int32_t &frame) {
  char *end = nullptr;
  const long value = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || value < 0 || value > INT32_MAX) {
    return false;
  }
  frame = static_cast<int32_t>(value);
  return true;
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
      std::printf("frame %d: %d points, %dD\n", frame, QLN_GetPointsOfFrame(slot, frame), dimensions);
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

int Convert(const char *path, const char *target) {
  const int32_t slot = Load(path);
  if (slot < 0) {
    return 1;
  }
  const int32_t result = QLN_SaveAsZPM(slot, target);
  if (result != QLN_OK) {
    std::fprintf(stderr, "quillon: cannot convert %s: %s\n", path, Cause(ConversionFailure(result)));
    return 1;
  }
  std::printf("%s written\n", target);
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
  if (command == "convert" && argc == 4) {
    return Convert(argv[2], argv[3]);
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
