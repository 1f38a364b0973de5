// SPDX-License-Identifier: MIT
// A movie played into the project's DAC emulator over loopback, for each
// protocol: the rate its log shows against the rate asked, underruns, the
// Ether Dream's buffer, the player's processor time, and how soon a stop
// ends the output. The emulator runs in a process of its own, as a DAC is
// a machine of its own: its work never counts as the player's, and the
// suite links nothing but the library.
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <future>
#include <random>
#include <string_view>
#include <thread>
#include <vector>

#include "bench/Bench.h"
#include "bench/DacEmulator.h"
#include "bench/EmulatorLog.h"
#include "quillon.h"

namespace qln::bench {
namespace {

using namespace std::chrono_literals;
using SteadyClock = std::chrono::steady_clock;

constexpr auto kPlayTime = 20s;
// The log from this long after the first point shown: the Ether Dream's
// buffer has filled and IDN's first frames, sent at once, are behind.
constexpr double kSettleSeconds = 1.0;
// The Ether Dream 1's buffer, the emulator's.
constexpr double kEtherDreamCapacity = 1799;
// How far ahead of its time the player sends an IDN frame.
constexpr double kIdnLeadSeconds = 0.040;
constexpr int kStops = 8;
constexpr std::int32_t kStopPointsPerSecond = 30000;

double ThreadCpuSeconds() {
  timespec now{};
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

double Seconds(SteadyClock::duration duration) { return std::chrono::duration<double>(duration).count(); }

// A DAC open for the length of one benchmark run, at `pointsPerSecond`.
class OpenDac {
 public:
  OpenDac(benchmark::State &state, const std::string &url, std::int32_t pointsPerSecond)
      : dac_(QLN_OpenDac(url.c_str())) {
    if (dac_ < 0 || QLN_SetDacSetting(dac_, QLN_DAC_POINTS_PER_SECOND, pointsPerSecond) != QLN_OK) {
      state.SkipWithError(("cannot open " + url + ": " + QLN_GetLastError()).c_str());
    }
  }
  ~OpenDac() {
    if (dac_ >= 0) {
      QLN_CloseDac(dac_);
    }
  }
  OpenDac(const OpenDac &) = delete;
  OpenDac &operator=(const OpenDac &) = delete;

  std::int32_t Number() const { return dac_; }
  bool Ok() const { return dac_ >= 0; }

 private:
  std::int32_t dac_;
};

struct Player {
  const Movie *movie;
  Protocol protocol;
  std::string logPath;
};

// The movie looped for kPlayTime on the benchmark's thread, stopped from
// another; the time of the run is the player's processor time.
void Play(benchmark::State &state, const Player &player, std::int32_t pointsPerSecond) {
  const LoadedMovie loaded(state, *player.movie);
  DacEmulator emulator(player.protocol, player.logPath);
  if (!emulator.Listening()) {
    state.SkipWithError("the DAC emulator did not start");
    return;
  }
  const OpenDac dac(state, emulator.Url(), pointsPerSecond);
  if (!loaded.Ok() || !dac.Ok()) {
    return;
  }
  // Without --record the emulator keeps nothing of what it shows, so its
  // memory as the play is stopped is what it was at its start.
  const std::uint64_t emulatorKbBefore = emulator.ResidentKb();
  std::uint64_t emulatorKbAtStop = 0;
  std::int32_t played = QLN_OK;
  double processorSeconds = 0;
  double playSeconds = 0;
  for (auto _ : state) {
    std::promise<void> ended;
    std::thread stopper([&dac, &emulator, &emulatorKbAtStop, done = ended.get_future()] {
      done.wait_for(kPlayTime);
      emulatorKbAtStop = emulator.ResidentKb();
      QLN_StopDac(dac.Number());
    });
    const double processorBefore = ThreadCpuSeconds();
    const SteadyClock::time_point start = SteadyClock::now();
    played = QLN_PlayOnDac(dac.Number(), loaded.Slot(), 0, -1, 0);
    playSeconds = Seconds(SteadyClock::now() - start);
    processorSeconds = ThreadCpuSeconds() - processorBefore;
    ended.set_value();
    stopper.join();
  }
  if (played != QLN_OK) {
    state.SkipWithError((std::string("the play failed: ") + QLN_GetLastError()).c_str());
    return;
  }
  const DacEmulator::Ending ending = emulator.Finish();
  const std::optional<std::vector<LogLine>> log = ReadEmulatorLog(player.logPath);
  const std::optional<ShownOutput> shown = log ? MeasureShownOutput(*log, kSettleSeconds) : std::nullopt;
  if (!ending.ok || !shown) {
    state.SkipWithError("the DAC emulator's log or its last words cannot be read");
    return;
  }
  const bool idn = player.protocol == Protocol::Idn;
  state.counters["asked_pps"] = pointsPerSecond;
  state.counters["shown_pps"] = shown->pointsPerSecond;
  state.counters["underruns"] =
      idn ? LateFrames(*log, kSettleSeconds, pointsPerSecond, kIdnLeadSeconds) : ending.underruns;
  state.counters["refused"] = ending.refused;
  state.counters["peak_fullness"] = shown->peakFullness;
  state.counters["cpu_percent"] = 100 * processorSeconds / playSeconds;
  state.counters["play_s"] = playSeconds;
  state.counters["emulator_kb_before"] = static_cast<double>(emulatorKbBefore);
  state.counters["emulator_kb_at_stop"] = static_cast<double>(emulatorKbAtStop);
}

// From QLN_StopDac to the moment the output ended, by the emulator's last
// words, which come once the stream's stop (the Ether Dream's stop command,
// the IDN channel's close) and the end of the connection have reached it:
// an upper bound of when the output went dark, on the suite's own clock.
// Each stop falls at another moment of the player's pacing;
// the time of the run is the mean of the stops, the counters their median
// and the slowest.
void StopLatency(benchmark::State &state, const Player &player) {
  const LoadedMovie loaded(state, *player.movie);
  std::mt19937 engine(1);
  std::vector<double> latencies;
  for (auto _ : state) {
    DacEmulator emulator(player.protocol, player.logPath);
    if (!emulator.Listening()) {
      state.SkipWithError("the DAC emulator did not start");
      return;
    }
    const OpenDac dac(state, emulator.Url(), kStopPointsPerSecond);
    if (!loaded.Ok() || !dac.Ok()) {
      return;
    }
    std::int32_t played = QLN_OK;
    std::thread playing([&] { played = QLN_PlayOnDac(dac.Number(), loaded.Slot(), 0, -1, 0); });
    std::this_thread::sleep_for(1s + std::chrono::microseconds(engine() % 50'000));
    const SteadyClock::time_point stoppedAt = SteadyClock::now();
    QLN_StopDac(dac.Number());
    const DacEmulator::Ending ending = emulator.Finish();
    playing.join();
    const SteadyClock::time_point dark = ending.at;
    if (played != QLN_OK || !ending.ok || dark < stoppedAt) {
      state.SkipWithError("the stop cannot be found in what the DAC emulator said");
      return;
    }
    latencies.push_back(Seconds(dark - stoppedAt));
    state.SetIterationTime(latencies.back());
  }
  std::sort(latencies.begin(), latencies.end());
  state.counters["stop_ms_median"] = 1e3 * latencies[latencies.size() / 2];
  state.counters["stop_ms_slowest"] = 1e3 * latencies.back();
}

void AddPlayFigures(Summary &summary, const std::string &reported, const std::string &name, Protocol protocol,
                    std::int32_t pointsPerSecond) {
  using Check = Summary::Check;
  summary.AddLimit(
      {name + ": points shown a second / asked", reported, "shown_pps", "asked_pps", 0, "pps", Check::Near, 0.005});
  summary.AddLimit({name + (protocol == Protocol::Idn ? ": frames later than their lead" : ": underruns"), reported,
                    "underruns", "", 0, ""});
  summary.AddLimit({name + (protocol == Protocol::Idn         ? ": malformed messages"
                            : protocol == Protocol::LaserCube ? ": violations"
                                                              : ": invalid commands"),
                    reported, "refused", "", 0, ""});
  if (protocol == Protocol::EtherDream) {
    summary.AddLimit({name + ": peak buffer fullness", reported, "peak_fullness", "", kEtherDreamCapacity, "points"});
  }
  summary.AddLimit({name + ": player CPU", reported, "cpu_percent", "", 5, "% core",
                    pointsPerSecond == 30000 ? Check::AtMost : Check::None});
}

}  // namespace

const Movie *OutputMovie(const Session &session) {
  if (std::string_view(QLN_EMULATOR_PROGRAM).empty()) {
    return nullptr;
  }
  const auto movie = std::find_if(session.movies.begin(), session.movies.end(), [](const Movie &m) {
    return m.shape.format == MovieFormat::Ilda3D && !m.shape.large;
  });
  return movie == session.movies.end() ? nullptr : &*movie;
}

void RegisterOutputBenchmarks(Session &session) {
  const Movie *movie = OutputMovie(session);
  if (movie == nullptr) {
    std::fprintf(stderr, "no quillon command in this build, or no movie to play: the Output benchmarks are left out\n");
    return;
  }
  struct Rates {
    Protocol protocol;
    std::vector<std::int32_t> pointsPerSecond;
  };
  // The LaserCube emulator, as the LaserCube 2W, shows at most 30 000.
  const Rates plays[] = {
      {Protocol::EtherDream, {30000, 100000}}, {Protocol::Idn, {30000, 100000}}, {Protocol::LaserCube, {30000}}};
  for (const auto &[protocol, rates] : plays) {
    const std::string protocolName = ProtocolName(protocol);
    for (const std::int32_t pointsPerSecond : rates) {
      const std::string rate = std::to_string(pointsPerSecond / 1000) + "k";
      const std::string bench = "Output/Play/" + protocolName + "/" + rate;
      const Player player{movie, protocol, (session.folder / ("play-" + protocolName + "-" + rate + ".csv")).string()};
      // Each play is one long measurement of its own: 20 s, not repeated.
      benchmark::RegisterBenchmark(bench.c_str(), Play, player, pointsPerSecond)
          ->Iterations(1)
          ->Repetitions(1)
          ->Unit(benchmark::kMillisecond);
      AddPlayFigures(session.summary, bench + "/iterations:1/repeats:1", protocolName + " " + rate + " pps", protocol,
                     pointsPerSecond);
    }
    // A LaserCube's emulator says its last words only once its sender has
    // been silent a second, so they cannot time a stop.
    if (protocol == Protocol::LaserCube) {
      continue;
    }
    const std::string stop = "Output/Stop/" + protocolName;
    const Player player{movie, protocol, (session.folder / ("stop-" + protocolName + ".csv")).string()};
    benchmark::RegisterBenchmark(stop.c_str(), StopLatency, player)
        ->Iterations(kStops)
        ->Repetitions(1)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    const std::string reported = stop + "/iterations:" + std::to_string(kStops) + "/repeats:1/manual_time";
    session.summary.AddLimit({protocolName + " stop to dark, slowest of " + std::to_string(kStops), reported,
                              "stop_ms_slowest", "", 20, "ms"});
    session.summary.AddLimit(
        {protocolName + " stop to dark, median", reported, "stop_ms_median", "", 0, "ms", Summary::Check::None});
  }
}

}  // namespace qln::bench
