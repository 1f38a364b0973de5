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
#include <string_view>
#include <thread>
#include <vector>

#include "ArgumentReader.h"
#include "CommandUsage.h"
#include "LoadMovie.h"
#include "OptionNumber.h"
#include "StandardOutput.h"
#include "StopSignals.h"

namespace qln::tool {

namespace {

constexpr const char *kUsage =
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

// How an option is said again when the DAC refuses what it asked for.
std::string Said(std::string_view option, const char *value) { return std::string(option) + " " + value; }

// Every option of play, each adding to `request`.
std::vector<Option> PlayOptions(PlayRequest &request) {
  std::vector<Option> options;
  for (const NumberOption &number : kNumberOptions) {
    options.push_back({number.name, true, [number, &request](const char *value) {
                         std::int32_t parsed = 0;
                         std::string mistake = TakeOptionNumber(number.name, value, number.low, number.high, parsed);
                         if (mistake.empty()) {
                           request.settings.push_back({number.setting, parsed, Said(number.name, value)});
                         }
                         return mistake;
                       }});
  }
  const auto off = [&request](const char *name, std::int32_t setting) {
    return Option{name, false, [name, setting, &request](const char *) {
                    request.settings.push_back({setting, 0, name});
                    return std::string();
                  }};
  };
  options.push_back(off("--no-blanking", QLN_DAC_BLANKING));
  options.push_back(off("--no-guard", QLN_DAC_GUARD));
  options.push_back({"--frames", true, [&request](const char *value) {
                       if (!ParseFrames(value, request.first, request.last)) {
                         return "--frames takes N or A-B, frames from 0 with A at most B, not " + std::string(value);
                       }
                       request.frames = Said("--frames", value);
                       return std::string();
                     }});
  options.push_back({"--loop", true, [&request](const char *value) {
                       if (std::string_view(value) == "forever") {
                         request.loops = 0;
                       } else if (!ParseOptionNumber(value, 1, INT32_MAX, request.loops)) {
                         return "--loop takes a whole number from 1 to " + std::to_string(INT32_MAX) +
                                " or forever, not " + value;
                       }
                       return std::string();
                     }});
  options.push_back({"--area", true, [&request](const char *value) {
                       std::int32_t area[4];
                       if (!ParseArea(value, area)) {
                         return "--area takes SX,SY,OX,OY, sizes from -1000 to 1000 and shifts from -65535 to 65535, "
                                "not " +
                                std::string(value);
                       }
                       const std::string said = Said("--area", value);
                       request.settings.insert(request.settings.end(), {{QLN_DAC_SCALE_X, area[0], said},
                                                                        {QLN_DAC_SCALE_Y, area[1], said},
                                                                        {QLN_DAC_OFFSET_X, area[2], said},
                                                                        {QLN_DAC_OFFSET_Y, area[3], said}});
                       return std::string();
                     }});
  return options;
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

int PlayCommand(std::span<char *const> arguments) {
  const CommandUsage usage("quillon play", kUsage);
  PlayRequest request;
  std::vector<const char *> given;
  if (const auto done =
          ReadArguments(arguments, PlayOptions(request), {.needed = {"MOVIE", "DAC"}, .most = 2}, usage, given)) {
    return *done;
  }
  request.movie = given[0];
  request.url = given[1];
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
