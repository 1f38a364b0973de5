// SPDX-License-Identifier: MIT
#include "PlayCommand.h"

#include <quillon.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "CommandUsage.h"
#include "LoadMovie.h"
#include "OptionNumber.h"
#include "StandardOutput.h"
#include "StopSignals.h"

namespace qln::tool {

extern const char kPlayUsage[] =
    "usage: quillon [--classic] play MOVIE DAC [options]\n"
    "  DAC: etherdream://HOST[:PORT], idn://HOST[:PORT][?mode=wave], lasercube://HOST[:PORT],\n"
    "       helios:// (the first plugged in), helios://N (the N-th from 0) or helios://NAME\n"
    "  --pps N              points a second (default 30000; an Ether Dream at most 100000)\n"
    "  --fps N              movie frames a second, repeated or left out to keep it\n"
    "                       (default: each frame once, for as long as its points take)\n"
    "  --frames A-B|N       the frames to play, from 0 (default all)\n"
    "  --loop N|forever     times through the frames (default 1)\n"
    "  --area SX,SY,OX,OY   the scan area: size per axis in per mille of the range\n"
    "                       (-1000..1000, default 1000) and shift in DAC units (default 0)\n"
    "  --power P            the most power, in percent of the movie's colours (default 100)\n"
    "  --no-blanking        no dark points added between frames and across jumps\n"
    "  --max-step UNITS     the largest dark move, in DAC units (1..65535, default 2048)\n"
    "  --dwell-end US       dark time at the end of a lit stretch, before a dark move,\n"
    "                       in microseconds (0..100000, default 100)\n"
    "  --dwell-start US     dark time at a dark move's target, before the beam lights,\n"
    "                       in microseconds (0..100000, default 400)\n"
    "  --colour-delay US    time the colours lag their positions, in microseconds\n"
    "                       (0..100000, default 0)\n"
    "  --no-guard           a still lit beam is not blanked\n"
    "  --guard-time US      the longest a lit beam may stay on a spot or a small figure,\n"
    "                       in microseconds (100..10000000, default 10000)\n"
    "  --guard-extent UNITS lit points within a box this wide count as still, in DAC units\n"
    "                       (0..65535, default 1024)\n"
    "Ctrl-C, SIGTERM and SIGHUP blank the output and stop the DAC.\n";

namespace {

using namespace std::chrono_literals;

// The options of play that set one setting to a number.
struct NumberOption {
  const char *name;
  std::int32_t setting;
  long low;
  long high;
};

constexpr NumberOption kNumberOptions[] = {
    {"--pps", QLN_DAC_POINTS_PER_SECOND, 1, 1000000},
    {"--fps", QLN_DAC_FRAMES_PER_SECOND, 0, 1000},
    {"--power", QLN_DAC_POWER, 0, 100},
    {"--max-step", QLN_DAC_BLANKING_STEP, 1, 65535},
    {"--dwell-end", QLN_DAC_DWELL_END_US, 0, 100000},
    {"--dwell-start", QLN_DAC_DWELL_START_US, 0, 100000},
    {"--colour-delay", QLN_DAC_COLOR_DELAY_US, 0, 100000},
    {"--guard-time", QLN_DAC_GUARD_STILL_US, 100, 10000000},
    {"--guard-extent", QLN_DAC_GUARD_EXTENT, 0, 65535},
};

// "A-B" or "N".
bool ParseFrames(const std::string &text, std::int32_t &first, std::int32_t &last) {
  const std::size_t dash = text.find('-');
  if (dash == std::string::npos) {
    return ParseOptionNumber(text.c_str(), 0, INT32_MAX, first) && (last = first, true);
  }
  return ParseOptionNumber(text.substr(0, dash).c_str(), 0, INT32_MAX, first) &&
         ParseOptionNumber(text.substr(dash + 1).c_str(), 0, INT32_MAX, last) && first <= last;
}

bool ParseArea(const std::string &text, std::int32_t (&values)[4]) {
  std::size_t from = 0;
  for (int i = 0; i < 4; ++i) {
    const std::size_t comma = i < 3 ? text.find(',', from) : text.size();
    if (comma == std::string::npos) {
      return false;
    }
    const long low = i < 2 ? -1000 : -65535;
    const long high = i < 2 ? 1000 : 65535;
    if (!ParseOptionNumber(text.substr(from, comma - from).c_str(), low, high, values[i])) {
      return false;
    }
    from = comma + 1;
  }
  return true;
}

// A setting as an option asked for it, so that a refusal names the option.
struct Setting {
  std::int32_t setting;
  std::int32_t value;
  std::string option;
};

struct PlayRequest {
  const char *movie = nullptr;
  const char *url = nullptr;
  std::int32_t first = 0;
  std::int32_t last = -1;
  std::string frames;  // as given, for the words of a refusal
  std::int32_t loops = 1;
  std::vector<Setting> settings;
};

// One option with its value; false after saying what is wrong with it.
bool ParseValueOption(const std::string &option, const char *value, PlayRequest &request) {
  const std::string said = option + " " + value;
  for (const NumberOption &number : kNumberOptions) {
    if (option != number.name) {
      continue;
    }
    std::int32_t parsed = 0;
    if (!ParseOptionNumber(value, number.low, number.high, parsed)) {
      std::fprintf(stderr, "quillon: %s takes a whole number from %ld to %ld, not %s\n", number.name, number.low,
                   number.high, value);
      return false;
    }
    request.settings.push_back({number.setting, parsed, said});
    return true;
  }
  std::int32_t area[4];
  if (option == "--frames" && ParseFrames(value, request.first, request.last)) {
    request.frames = said;
  } else if (option == "--loop" && std::string(value) == "forever") {
    request.loops = 0;
  } else if (option == "--loop" && ParseOptionNumber(value, 1, INT32_MAX, request.loops)) {
  } else if (option == "--area" && ParseArea(value, area)) {
    request.settings.insert(request.settings.end(), {{QLN_DAC_SCALE_X, area[0], said},
                                                     {QLN_DAC_SCALE_Y, area[1], said},
                                                     {QLN_DAC_OFFSET_X, area[2], said},
                                                     {QLN_DAC_OFFSET_Y, area[3], said}});
  } else {
    std::fprintf(stderr, "quillon: '%s' is not an option of play\n", said.c_str());
    return false;
  }
  return true;
}

bool ParsePlay(int count, char **arguments, PlayRequest &request) {
  if (count < 2) {
    return false;
  }
  request.movie = arguments[0];
  request.url = arguments[1];
  for (int i = 2; i < count; ++i) {
    const std::string option = arguments[i];
    if (option == "--no-blanking") {
      request.settings.push_back({QLN_DAC_BLANKING, 0, option});
    } else if (option == "--no-guard") {
      request.settings.push_back({QLN_DAC_GUARD, 0, option});
    } else if (i + 1 >= count || !ParseValueOption(option, arguments[++i], request)) {
      return false;
    }
  }
  return true;
}

// The settings on the DAC; false after saying, in the library's words, the
// first it refused.
bool Apply(std::int32_t dac, const std::vector<Setting> &settings) {
  for (const Setting &setting : settings) {
    if (QLN_SetDacSetting(dac, setting.setting, setting.value) != QLN_OK) {
      std::fprintf(stderr, "quillon: %s: %s\n", setting.option.c_str(),
                   quillon::LibraryWords("the DAC does not take it").c_str());
      return false;
    }
  }
  return true;
}

// False after saying so when the frames asked for are not all in the movie.
bool FramesWithin(const PlayRequest &request, std::int32_t slot) {
  const std::int32_t frames = QLN_GetNumOfMovieFrames(slot);
  if (request.frames.empty() || (request.first < frames && request.last < frames)) {
    return true;
  }
  std::fprintf(stderr, "quillon: %s reaches past the movie's %d frames (0 to %d)\n", request.frames.c_str(), frames,
               frames - 1);
  return false;
}

// What the play's threads share: whether a stop was asked for, and whether
// the play has ended. The status line waits on the end itself, so that it
// goes the moment the play does.
class PlayEnd {
 public:
  void AskStop() {
    {
      std::lock_guard held(lock_);
      stopAsked_ = true;
    }
    changed_.notify_all();
  }
  void Finish() {
    {
      std::lock_guard held(lock_);
      finished_ = true;
    }
    changed_.notify_all();
  }
  bool StopAsked() {
    std::lock_guard held(lock_);
    return stopAsked_;
  }
  // Waits until the play has ended (true), until `deadline`, or, with a stop
  // that is yet to end the play, a little while.
  bool WaitUntil(std::chrono::steady_clock::time_point deadline) {
    std::unique_lock held(lock_);
    if (stopAsked_) {
      deadline = std::min(deadline, std::chrono::steady_clock::now() + kStopAgainAfter);
    }
    return changed_.wait_until(held, deadline, [this] { return finished_; });
  }

 private:
  // A stop that came as the play began, before the DAC was playing, is lost
  // with the state the play starts from: it is asked again until the play ends.
  static constexpr std::chrono::milliseconds kStopAgainAfter{20};

  std::mutex lock_;
  std::condition_variable changed_;
  bool stopAsked_ = false;
  bool finished_ = false;
};

// Until the play ends: the stop asked again while it still runs, and on a
// terminal one line of status, rewritten in place twice a second.
void FollowPlay(std::int32_t dac, PlayEnd &end) {
  const bool terminal = ::isatty(STDERR_FILENO) == 1;
  auto last = std::chrono::steady_clock::now();
  auto next = last + 500ms;
  std::int32_t lastPoints = 0;
  while (!end.WaitUntil(next)) {
    if (end.StopAsked()) {
      QLN_StopDac(dac);
    }
    const auto now = std::chrono::steady_clock::now();
    if (now < next) {
      continue;
    }
    next = now + 500ms;
    if (!terminal) {
      continue;
    }
    const std::int32_t points = QLN_GetDacStatus(dac, QLN_DAC_POINTS_SENT);
    const double seconds = std::chrono::duration<double>(now - last).count();
    std::fprintf(stderr, "\rframe %d  %.0f points/s  buffer %d  underruns %d  refusals %d   ",
                 QLN_GetDacStatus(dac, QLN_DAC_FRAMES_SENT), (points - lastPoints) / seconds,
                 QLN_GetDacStatus(dac, QLN_DAC_BUFFER_FULLNESS), QLN_GetDacStatus(dac, QLN_DAC_UNDERRUNS),
                 QLN_GetDacStatus(dac, QLN_DAC_REFUSALS));
    last = now;
    lastPoints = points;
  }
  if (terminal) {
    std::fputs("\n", stderr);
  }
}

// The play on its caller's thread, ended early by a stop signal: QLN_OK, or
// a failure with its words in `words`.
std::int32_t PlayUntilStopped(std::int32_t dac, std::int32_t slot, const PlayRequest &request, std::string &words) {
  PlayEnd end;
  const StopSignals signals([dac, &end] {
    QLN_StopDac(dac);
    end.AskStop();
  });
  // Ended by Ctrl-C, the program would leave the laser as it was.
  if (!signals.Failure().empty()) {
    words = "Ctrl-C cannot be caught (" + signals.Failure() + "), so nothing is played";
    return QLN_FAILED;
  }
  std::thread follow(FollowPlay, dac, std::ref(end));
  const std::int32_t played =
      end.StopAsked() ? QLN_OK : QLN_PlayOnDac(dac, slot, request.first, request.last, request.loops);
  words = quillon::LibraryWords("the play failed");
  end.Finish();
  follow.join();
  return played;
}

}  // namespace

int PlayCommand(int count, char **arguments) {
  PlayRequest request;
  if (!ParsePlay(count, arguments, request)) {
    return UsageError(kPlayUsage);
  }
  // Nothing is sent before the play: the settings are refused here, before
  // the movie is even read, whether a DAC is there or not.
  const std::int32_t dac = QLN_OpenDac(request.url);
  if (dac < 0) {
    std::fprintf(stderr, "quillon: cannot open %s: %s\n", request.url, quillon::LibraryWords("no such DAC").c_str());
    return 1;
  }
  if (!Apply(dac, request.settings)) {
    QLN_CloseDac(dac);
    return 2;
  }
  std::string warning;
  const std::int32_t slot = quillon::LoadMovie(request.movie, warning);
  if (slot < 0) {
    QLN_CloseDac(dac);
    return 1;
  }
  if (!FramesWithin(request, slot)) {
    QLN_CloseDac(dac);
    return 2;
  }
  std::string words;
  const std::int32_t played = PlayUntilStopped(dac, slot, request, words);
  const std::int32_t points = QLN_GetDacStatus(dac, QLN_DAC_POINTS_SENT);
  const std::int32_t underruns = QLN_GetDacStatus(dac, QLN_DAC_UNDERRUNS);
  const std::int32_t refusals = QLN_GetDacStatus(dac, QLN_DAC_REFUSALS);
  QLN_CloseDac(dac);
  if (played != QLN_OK) {
    std::fprintf(stderr, "quillon: %s: %s\n", request.url, words.c_str());
    return 1;
  }
  quillon::Print("%d points played, %d underruns, %d refusals\n", points, underruns, refusals);
  return 0;
}

}  // namespace qln::tool
