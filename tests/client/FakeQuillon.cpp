// SPDX-License-Identifier: MIT
// A stand-in for the Quillon library, built once per binding case. Each
// QLN_FAKE_WITHOUT_<export> leaves that export out; QLN_FAKE_INCOMPATIBLE
// makes it refuse every interface version. The points it gives are made
// from their arguments, so a test sees which call produced a field.
// QLN_FAKE_WITHOUT_LASER_OUTPUT leaves out the DAC exports, as libraries
// before laser output are.
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "quillon.h"

// The fake's per-thread texts in the thread's fixed block: kept apart, in
// memory the loader allocates for each thread of a module loaded late, they
// read to ThreadSanitizer as a race of the loader's own.
#if defined(__ELF__)
#define QLN_FAKE_TLS_MODEL [[gnu::tls_model("initial-exec")]]
#else
#define QLN_FAKE_TLS_MODEL
#endif

namespace {

QLN_FAKE_TLS_MODEL thread_local std::string lastError;

}  // namespace

#ifndef QLN_FAKE_WITHOUT_QLN_DLLCompatibleWith
QLN_API QLN_BOOL QLN_CALL QLN_DLLCompatibleWith(int32_t version) {
#ifdef QLN_FAKE_INCOMPATIBLE
  (void)version;
  return false;
#else
  return version == 102;
#endif
}
#endif

QLN_API int32_t QLN_CALL QLN_GetDLLVersion(void) { return 777; }
QLN_API const char *QLN_CALL QLN_GetDLLInfo(int32_t index) { return index == 3 ? nullptr : "fake info"; }

#ifndef QLN_FAKE_WITHOUT_QLN_GetPoint
QLN_API MoviePoint QLN_CALL QLN_GetPoint(int32_t slot, int32_t frame, int32_t point) {
  return MoviePoint{static_cast<int16_t>(slot), static_cast<int16_t>(frame), static_cast<int16_t>(point), 255, 1, 2, 3,
                    static_cast<int16_t>(frame)};
}
#endif

QLN_API MoviePoint QLN_CALL QLN_FetchNextMoviePoint(int32_t slot) {
  return MoviePoint{static_cast<int16_t>(slot), -1, -2, 0, 4, 5, 6, 9};
}
QLN_API QLN_BOOL QLN_CALL QLN_RewindMovie(int32_t) { return true; }
QLN_API QLN_BOOL QLN_CALL QLN_JumpToFrame(int32_t, int32_t) { return true; }
QLN_API int32_t QLN_CALL QLN_DeleteMovie(int32_t) { return 0; }
QLN_API int32_t QLN_CALL QLN_DeleteAllmovies(void) { return 0; }
QLN_API int32_t QLN_CALL QLN_Readmovie(const char *) { return 2; }
QLN_API int32_t QLN_CALL QLN_Previewmovie(const char *) { return 2; }
QLN_API int32_t QLN_CALL QLN_ReadmovieFromMemory(const void *, int32_t, const char *) { return 2; }

#ifndef QLN_FAKE_WITHOUT_QLN_SaveAsZPM
QLN_API int32_t QLN_CALL QLN_SaveAsZPM(int32_t, const char *) { return 0; }
#endif

QLN_API int32_t QLN_CALL QLN_ReadPalette(int32_t, const char *) { return 0; }
QLN_API const char *QLN_CALL QLN_GetMovieName(int32_t) { return nullptr; }
QLN_API int32_t QLN_CALL QLN_GetNumOfMovieFrames(int32_t) { return 4; }
QLN_API int32_t QLN_CALL QLN_GetNumOfColorTables(int32_t) { return 0; }
QLN_API int32_t QLN_CALL QLN_GetPointsOfFrame(int32_t, int32_t frame) { return frame + 100; }
// The points QLN_GetPoint gives there, up to the frame's count.
QLN_API int32_t QLN_CALL QLN_GetFramePoints(int32_t slot, int32_t frame, int32_t first, MoviePoint *points,
                                            int32_t capacity) {
  if (first < 0 || capacity < 0 || (points == nullptr && capacity > 0)) {
    return -1;
  }
  const int32_t stored = frame + 100;
  const int32_t count = first < stored ? std::min(capacity, stored - first) : 0;
  for (int32_t i = 0; i < count; ++i) {
    points[i] = MoviePoint{
        static_cast<int16_t>(slot), static_cast<int16_t>(frame), static_cast<int16_t>(first + i), 255, 1, 2, 3,
        static_cast<int16_t>(frame)};
  }
  return count;
}
// Frame 0 is indexed (format 0); each position's entry is its number.
QLN_API int32_t QLN_CALL QLN_GetFrameColorIndexes(int32_t, int32_t frame, int32_t first, uint8_t *indexes,
                                                  int32_t capacity) {
  if (frame != 0 || first < 0 || capacity < 0 || (indexes == nullptr && capacity > 0)) {
    return -1;
  }
  const int32_t count = first < 100 ? std::min(capacity, 100 - first) : 0;
  for (int32_t i = 0; i < count; ++i) {
    indexes[i] = static_cast<uint8_t>(first + i);
  }
  return count;
}
QLN_API int32_t QLN_CALL QLN_GetMovieNumOfScannerHeads(int32_t) { return 1; }
QLN_API const char *QLN_CALL QLN_GetFrameName(int32_t) { return "Unknown"; }
QLN_API const char *QLN_CALL QLN_GetCompanyName(int32_t) { return "Fake"; }
QLN_API int32_t QLN_CALL QLN_GetNumOfDimensions(int32_t, int32_t frame) { return frame == 0 ? 3 : 2; }
QLN_API int32_t QLN_CALL QLN_GetFrameFormat(int32_t, int32_t frame) { return frame == 0 ? 0 : 1; }
QLN_API QLN_BOOL QLN_CALL QLN_SetReadingPriority(int32_t) { return true; }
QLN_API const char *QLN_CALL QLN_GetSuppFormats(int32_t index) {
  return index == 0 ? "Fake movies |*.fake;*.fk" : nullptr;
}
QLN_API int32_t QLN_CALL QLN_GetLoadStatus(const char *) { return -1; }

#ifndef QLN_FAKE_WITHOUT_QLN_StopLoadingMovie
QLN_API QLN_BOOL QLN_CALL QLN_StopLoadingMovie(int32_t) { return true; }
#endif

#ifndef QLN_FAKE_WITHOUT_QLN_SetMessageHandler
QLN_API void QLN_CALL QLN_SetMessageHandler(QLN_MessageHandler, void *) {}
#endif

QLN_API const char *QLN_CALL QLN_GetLastError(void) { return lastError.c_str(); }
#ifndef QLN_FAKE_WITHOUT_QLN_SetReadOptions
// Kept, so that a test can ask what the client set by setting them again.
QLN_API int32_t QLN_CALL QLN_SetReadOptions(int32_t options) {
  static int32_t current = 0;
  const int32_t before = current;
  current = options;
  return before;
}
#endif
QLN_API int32_t QLN_CALL QLN_SaveAsIlda(int32_t, const char *, int32_t) { return 0; }

#ifndef QLN_FAKE_WITHOUT_LASER_OUTPUT
// One DAC, number 0, that plays until stopped and notes every call made to
// it, for the test to take. A stop that comes before the play starts ends
// nothing, as with a real DAC that is not playing yet. Two hosts fail as
// DACs do: "nowhere" answers nothing at all, "dropping" closes the
// connection as soon as the play starts.
namespace {

// Longer than any test waits: a play that nobody stops ends of itself,
// so that a client that plays on its GUI thread fails instead of hanging.
constexpr std::chrono::seconds kUnstoppedPlayEnds(20);
constexpr std::int32_t kFramesSent = 100;
constexpr std::int32_t kPointsSent = 3000;
constexpr std::int32_t kBufferFullness = 1500;
constexpr std::int32_t kUnderruns = 2;
constexpr std::int32_t kRefusals = 1;

QLN_FAKE_TLS_MODEL thread_local std::vector<std::string> found;

struct FakeDac {
  std::mutex mutex;
  std::condition_variable stopped;
  bool open = false;
  bool playing = false;
  bool stopAsked = false;
  std::string url;
  std::string calls;
  std::string taken;
};

FakeDac dac;

void Note(const std::string &call) { dac.calls += call + "\n"; }

bool HostIs(std::string_view url, std::string_view host) {
  const std::size_t start = url.find("://");
  return start != std::string_view::npos && url.substr(start + 3, host.size()) == host;
}

}  // namespace

QLN_API int32_t QLN_CALL QLN_FindDacs(int32_t milliseconds) {
  const std::lock_guard lock(dac.mutex);
  Note("find " + std::to_string(milliseconds));
  found = {"etherdream://10.0.0.7:7765", "idn://10.0.0.8:7255"};
  return static_cast<int32_t>(found.size());
}

QLN_API int32_t QLN_CALL QLN_FindDacsAt(const char *address, int32_t how, int32_t milliseconds) {
  const std::lock_guard lock(dac.mutex);
  Note("find at " + std::string(address) + " " + std::to_string(how) + " " + std::to_string(milliseconds));
  found = {std::string("idn://") + address + ":7255"};
  return static_cast<int32_t>(found.size());
}

QLN_API const char *QLN_CALL QLN_GetFoundDac(int32_t index) {
  return index >= 0 && static_cast<std::size_t>(index) < found.size() ? found[static_cast<std::size_t>(index)].c_str()
                                                                      : nullptr;
}

QLN_API const char *QLN_CALL QLN_GetFoundDacName(int32_t index) {
  return QLN_GetFoundDac(index) != nullptr ? "a found DAC" : nullptr;
}

QLN_API int32_t QLN_CALL QLN_OpenDac(const char *url) {
  const std::lock_guard lock(dac.mutex);
  Note(std::string("open ") + url);
  if (HostIs(url, "nowhere")) {
    lastError = "no DAC answers at that address";
    return QLN_DAC_UNREACHABLE;
  }
  if (dac.open) {
    lastError = "four DACs are open";
    return QLN_FAILED;
  }
  dac.open = true;
  dac.url = url;
  lastError.clear();
  return 0;
}

QLN_API int32_t QLN_CALL QLN_SetDacSetting(int32_t number, int32_t setting, int32_t value) {
  const std::lock_guard lock(dac.mutex);
  Note("set " + std::to_string(setting) + " " + std::to_string(value));
  if (number != 0 || !dac.open) {
    lastError = "no such DAC is open";
    return QLN_FAILED;
  }
  return QLN_OK;
}

QLN_API int32_t QLN_CALL QLN_PlayOnDac(int32_t number, int32_t slot, int32_t first, int32_t last, int32_t loops) {
  std::unique_lock lock(dac.mutex);
  Note("play " + std::to_string(slot) + " " + std::to_string(first) + " " + std::to_string(last) + " " +
       std::to_string(loops));
  if (number != 0 || !dac.open || dac.playing) {
    lastError = "the DAC is not open or already playing";
    return QLN_FAILED;
  }
  if (HostIs(dac.url, "dropping")) {
    lastError = "the DAC closed the connection";
    return QLN_DAC_CONNECTION_LOST;
  }
  dac.playing = true;
  dac.stopAsked = false;
  const bool stopped = dac.stopped.wait_for(lock, kUnstoppedPlayEnds, [] { return dac.stopAsked; });
  dac.playing = false;
  if (!stopped) {
    lastError = "the DAC stopped answering";
    return QLN_DAC_TIMED_OUT;
  }
  lastError.clear();
  return QLN_OK;
}

QLN_API QLN_BOOL QLN_CALL QLN_StopDac(int32_t number) {
  const std::lock_guard lock(dac.mutex);
  if (number != 0 || !dac.open) {
    return false;
  }
  if (dac.playing) {
    dac.stopAsked = true;
    dac.stopped.notify_all();
  }
  return true;
}

QLN_API int32_t QLN_CALL QLN_GetDacStatus(int32_t number, int32_t figure) {
  const std::lock_guard lock(dac.mutex);
  if (number != 0 || !dac.open) {
    return -1;
  }
  switch (figure) {
    case QLN_DAC_STATE:
      return dac.playing ? 1 : 0;
    case QLN_DAC_POINTS_SENT:
      return kPointsSent;
    case QLN_DAC_FRAMES_SENT:
      return kFramesSent;
    case QLN_DAC_BUFFER_FULLNESS:
      return kBufferFullness;
    case QLN_DAC_UNDERRUNS:
      return kUnderruns;
    case QLN_DAC_REFUSALS:
      return kRefusals;
    default:
      return -1;
  }
}

QLN_API QLN_BOOL QLN_CALL QLN_CloseDac(int32_t number) {
  const std::lock_guard lock(dac.mutex);
  Note("close " + std::to_string(number));
  if (number != 0 || !dac.open || dac.playing) {
    return false;
  }
  dac.open = false;
  return true;
}

// For the tests, beside the library's exports: the calls made to the DAC
// since the last time they were taken, one a line.
QLN_API const char *QLN_CALL FakeTakeDacCalls(void) {
  const std::lock_guard lock(dac.mutex);
  dac.taken = std::move(dac.calls);
  dac.calls.clear();
  return dac.taken.c_str();
}

// Whether a play is running in QLN_PlayOnDac now.
QLN_API QLN_BOOL QLN_CALL FakeDacPlaying(void) {
  const std::lock_guard lock(dac.mutex);
  return dac.playing;
}
#endif
