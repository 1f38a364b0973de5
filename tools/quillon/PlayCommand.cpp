// SPDX-License-Identifier: MIT
#include "PlayCommand.h"

#include <quillon.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "CommandUsage.h"
#include "LoadMovie.h"
#include "StandardOutput.h"

namespace qln::tool {

extern const char kPlayUsage[] =
    "usage: quillon [--classic] play MOVIE etherdream://HOST[:PORT]|idn://HOST[:PORT] [options]\n"
    "  --pps N            points a second (default 30000)\n"
    "  --fps N            movie frames a second, repeated or left out to keep it\n"
    "                     (default: each frame once, for as long as its points take)\n"
    "  --frames A-B|N     the frames to play, from 0 (default all)\n"
    "  --loop N|forever   times through the frames (default 1)\n"
    "  --area SX,SY,OX,OY the scan area: size per axis in per mille of the range\n"
    "                     (-1000..1000, default 1000) and shift in DAC units (default 0)\n"
    "  --power P          the most power, in percent of the movie's colours (default 100)\n"
    "  --no-blanking      no dark points added between frames and across jumps\n"
    "  --no-guard         a still lit beam is not blanked\n"
    "Ctrl-C blanks the output and stops the DAC.\n";

extern const char kDacsUsage[] =
    "usage: quillon dacs [--wait SECONDS]\n"
    "  the DACs that answer on the network within SECONDS (1..60, default 2), one address a line\n";

namespace {

bool ParseNumber(const char *text, long low, long high, std::int32_t &value) {
  char *end = nullptr;
  const long parsed = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || parsed < low || parsed > high) {
    return false;
  }
  value = static_cast<std::int32_t>(parsed);
  return true;
}

// "A-B" or "N".
bool ParseFrames(const std::string &text, std::int32_t &first, std::int32_t &last) {
  const std::size_t dash = text.find('-');
  if (dash == std::string::npos) {
    return ParseNumber(text.c_str(), 0, INT32_MAX, first) && (last = first, true);
  }
  return ParseNumber(text.substr(0, dash).c_str(), 0, INT32_MAX, first) &&
         ParseNumber(text.substr(dash + 1).c_str(), 0, INT32_MAX, last) && first <= last;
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
    if (!ParseNumber(text.substr(from, comma - from).c_str(), low, high, values[i])) {
      return false;
    }
    from = comma + 1;
  }
  return true;
}

struct PlayRequest {
  const char *movie = nullptr;
  const char *url = nullptr;
  std::int32_t first = 0;
  std::int32_t last = -1;
  std::int32_t loops = 1;
  std::vector<std::pair<std::int32_t, std::int32_t>> settings;
};

bool ParsePlay(int count, char **arguments, PlayRequest &request) {
  if (count < 2) {
    return false;
  }
  request.movie = arguments[0];
  request.url = arguments[1];
  for (int i = 2; i < count; ++i) {
    const std::string option = arguments[i];
    const char *value = i + 1 < count ? arguments[i + 1] : nullptr;
    std::int32_t number = 0;
    if (option == "--no-blanking") {
      request.settings.emplace_back(QLN_DAC_BLANKING, 0);
      continue;
    }
    if (option == "--no-guard") {
      request.settings.emplace_back(QLN_DAC_GUARD, 0);
      continue;
    }
    if (value == nullptr) {
      return false;
    }
    ++i;
    if (option == "--pps" && ParseNumber(value, 1, 1000000, number)) {
      request.settings.emplace_back(QLN_DAC_POINTS_PER_SECOND, number);
    } else if (option == "--fps" && ParseNumber(value, 0, 1000, number)) {
      request.settings.emplace_back(QLN_DAC_FRAMES_PER_SECOND, number);
    } else if (option == "--power" && ParseNumber(value, 0, 100, number)) {
      request.settings.emplace_back(QLN_DAC_POWER, number);
    } else if (option == "--frames" && ParseFrames(value, request.first, request.last)) {
    } else if (option == "--loop" && std::string(value) == "forever") {
      request.loops = 0;
    } else if (option == "--loop" && ParseNumber(value, 1, INT32_MAX, number)) {
      request.loops = number;
    } else if (std::int32_t area[4]; option == "--area" && ParseArea(value, area)) {
      request.settings.insert(request.settings.end(), {{QLN_DAC_SCALE_X, area[0]},
                                                       {QLN_DAC_SCALE_Y, area[1]},
                                                       {QLN_DAC_OFFSET_X, area[2]},
                                                       {QLN_DAC_OFFSET_Y, area[3]}});
    } else {
      std::fprintf(stderr, "quillon: '%s %s' is not an option of play\n", option.c_str(), value);
      return false;
    }
  }
  return true;
}

// Set by Ctrl-C; the status thread passes it on, as a signal handler may
// only touch a lock-free flag.
std::atomic<bool> interrupted{false};
extern "C" void Interrupt(int) { interrupted = true; }

// One line, rewritten in place on a terminal, until the play ends.
void ShowStatus(std::int32_t dac, const std::atomic<bool> &done) {
  const bool terminal = ::isatty(STDERR_FILENO) == 1;
  auto last = std::chrono::steady_clock::now();
  std::int32_t lastPoints = 0;
  while (!done) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (interrupted.exchange(false)) {
      QLN_StopDac(dac);
    }
    const auto now = std::chrono::steady_clock::now();
    if (!terminal || now - last < std::chrono::milliseconds(500)) {
      continue;
    }
    const std::int32_t points = QLN_GetDacStatus(dac, QLN_DAC_POINTS_SENT);
    const double seconds = std::chrono::duration<double>(now - last).count();
    std::fprintf(stderr, "\rframe %d  %.0f points/s  buffer %d  underruns %d   ",
                 QLN_GetDacStatus(dac, QLN_DAC_FRAMES_SENT), (points - lastPoints) / seconds,
                 QLN_GetDacStatus(dac, QLN_DAC_BUFFER_FULLNESS), QLN_GetDacStatus(dac, QLN_DAC_UNDERRUNS));
    last = now;
    lastPoints = points;
  }
  if (terminal) {
    std::fputs("\n", stderr);
  }
}

}  // namespace

int PlayCommand(int count, char **arguments) {
  PlayRequest request;
  if (!ParsePlay(count, arguments, request)) {
    return UsageError(kPlayUsage);
  }
  std::string warning;
  const std::int32_t slot = quillon::LoadMovie(request.movie, warning);
  if (slot < 0) {
    return 1;
  }
  const std::int32_t dac = QLN_OpenDac(request.url);
  if (dac < 0) {
    std::fprintf(stderr, "quillon: cannot open %s: %s\n", request.url, quillon::LibraryWords("no such DAC").c_str());
    return 1;
  }
  for (const auto &[setting, value] : request.settings) {
    QLN_SetDacSetting(dac, setting, value);
  }
  std::signal(SIGINT, &Interrupt);
  std::atomic<bool> done{false};
  std::thread status(ShowStatus, dac, std::cref(done));
  const std::int32_t played = QLN_PlayOnDac(dac, slot, request.first, request.last, request.loops);
  const std::string words = quillon::LibraryWords("the play failed");
  done = true;
  status.join();
  std::signal(SIGINT, SIG_DFL);
  const std::int32_t points = QLN_GetDacStatus(dac, QLN_DAC_POINTS_SENT);
  const std::int32_t underruns = QLN_GetDacStatus(dac, QLN_DAC_UNDERRUNS);
  QLN_CloseDac(dac);
  if (played != QLN_OK) {
    std::fprintf(stderr, "quillon: %s: %s\n", request.url, words.c_str());
    return 1;
  }
  quillon::Print("%d points played, %d underruns\n", points, underruns);
  return 0;
}

int DacsCommand(int count, char **arguments) {
  std::int32_t seconds = 2;
  if (count == 2 && std::strcmp(arguments[0], "--wait") == 0) {
    if (!ParseNumber(arguments[1], 1, 60, seconds)) {
      return UsageError(kDacsUsage);
    }
  } else if (count != 0) {
    return UsageError(kDacsUsage);
  }
  const std::int32_t found = QLN_FindDacs(seconds * 1000);
  if (found < 0) {
    std::fprintf(stderr, "quillon: %s\n", quillon::LibraryWords("DACs cannot be looked for").c_str());
    return 1;
  }
  for (std::int32_t i = 0; i < found; ++i) {
    quillon::Print("%s\n", QLN_GetFoundDac(i));
  }
  if (found == 0) {
    std::fprintf(stderr, "quillon: no DAC answered within %d s\n", seconds);
  }
  return 0;
}

}  // namespace qln::tool
