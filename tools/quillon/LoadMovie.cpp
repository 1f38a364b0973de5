// SPDX-License-Identifier: MIT
#include "LoadMovie.h"

#include <quillon.h>

#include <cstdint>
#include <cstdio>
#include <vector>

#include "Questions.h"
#include "StandardInput.h"

namespace quillon {
namespace {

const char *LoadFailure(std::int32_t code) {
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

// The library takes sizes of up to 2 GB from memory.
std::int32_t LoadStandardInput() {
  std::vector<std::uint8_t> bytes;
  if (!ReadStandardInput(bytes)) {
    std::fprintf(stderr, "quillon: cannot read %s\n", kStandardInputName);
    return QLN_FAILED;
  }
  if (bytes.size() > static_cast<std::size_t>(INT32_MAX)) {
    std::fprintf(stderr, "quillon: %s holds more than 2 GB\n", kStandardInputName);
    return QLN_FAILED;
  }
  return QLN_ReadmovieFromMemory(bytes.data(), static_cast<std::int32_t>(bytes.size()), kStandardInputName);
}

}  // namespace

std::string LibraryWords(const std::string &fallback) {
  const char *words = QLN_GetLastError();
  return words != nullptr && *words != '\0' ? words : fallback;
}

std::int32_t LoadMovie(const char *path, std::string &words) {
  const bool fromInput = IsStandardInput(path);
  if (fromInput) {
    path = kStandardInputName;
  }
  const std::int32_t slot = fromInput ? LoadStandardInput() : QLN_Readmovie(path);
  if (slot < 0) {
    words = LibraryWords(LoadFailure(slot));
    ReportQuestions(words);
    std::fprintf(stderr, "quillon: cannot load %s: %s\n", path, words.c_str());
    return slot;
  }
  // Taken before any other call can clear it.
  words = QLN_GetLastError();
  ReportQuestions(words);
  if (!words.empty()) {
    std::int32_t empty = 0;
    const std::int32_t frames = QLN_GetNumOfMovieFrames(slot);
    for (std::int32_t frame = 0; frame < frames; ++frame) {
      empty += QLN_GetPointsOfFrame(slot, frame) == 0 ? 1 : 0;
    }
    words += "; " + std::to_string(empty) + " of " + std::to_string(frames) + " frames are empty";
    std::fprintf(stderr, "quillon: warning: %s: %s\n", path, words.c_str());
  }
  return slot;
}

}  // namespace quillon
