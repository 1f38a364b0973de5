// SPDX-License-Identifier: MIT
// `quillon play` ended by a signal, as people end it: Ctrl-C (SIGINT), a
// service manager's SIGTERM, a closed terminal's SIGHUP, each in turn. From
// the signal to the emulator's last words, which come once the stream's
// stop has reached it (the output is dark then, an upper bound), and to the
// player's exit. The player is the command itself, in a process of its own,
// so that its way from the signal to the stop is measured whole.
//
// And the player killed (SIGKILL), which can say nothing: what it leaves
// lit. An Ether Dream shows what its buffer holds, so the figure is the
// fullness its last report gave, in time at the rate; an IDN unit shows
// the frames it has, each once, so the figure is from the kill to the
// emulator's word that it homed the beam.
#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <random>
#include <string_view>
#include <thread>

#include "bench/Bench.h"
#include "bench/ChildProcess.h"
#include "bench/DacEmulator.h"
#include "bench/EmulatorLog.h"

namespace qln::bench {
namespace {

using namespace std::chrono_literals;
using SteadyClock = std::chrono::steady_clock;

constexpr int kRuns = 9;
constexpr std::int32_t kPointsPerSecond = 30000;
constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

double Milliseconds(SteadyClock::duration duration) {
  return std::chrono::duration<double, std::milli>(duration).count();
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

ChildProcess StartPlayer(const std::string &moviePath, const DacEmulator &emulator) {
  return ChildProcess({QLN_EMULATOR_PROGRAM, "play", moviePath, emulator.Url(), "--loop", "forever", "--pps",
                       std::to_string(kPointsPerSecond)},
                      STDOUT_FILENO);
}

void SignalToDark(benchmark::State &state, Protocol protocol, const std::string &moviePath,
                  const std::string &logPath) {
  std::mt19937 engine(1);
  std::vector<double> dark;
  std::vector<double> exited;
  std::size_t run = 0;
  for (auto _ : state) {
    DacEmulator emulator(protocol, logPath);
    if (!emulator.Listening()) {
      state.SkipWithError("the DAC emulator did not start");
      return;
    }
    ChildProcess player = StartPlayer(moviePath, emulator);
    if (!player.Started()) {
      state.SkipWithError("quillon play did not start");
      return;
    }
    std::this_thread::sleep_for(1s + std::chrono::microseconds(engine() % 50'000));
    const SteadyClock::time_point signalled = SteadyClock::now();
    player.Signal(kSignals[run++ % std::size(kSignals)]);
    SteadyClock::time_point exitedAt{};
    std::thread waiter([&] {
      player.Wait();
      exitedAt = SteadyClock::now();
    });
    const DacEmulator::Ending ending = emulator.Finish();
    waiter.join();
    if (!ending.ok || ending.at < signalled) {
      state.SkipWithError("the stop cannot be found in what the DAC emulator said");
      return;
    }
    dark.push_back(Milliseconds(ending.at - signalled));
    exited.push_back(Milliseconds(exitedAt - signalled));
    state.SetIterationTime(dark.back() / 1e3);
  }
  state.counters["dark_ms_median"] = Median(dark);
  state.counters["dark_ms_slowest"] = *std::max_element(dark.begin(), dark.end());
  state.counters["exit_ms_median"] = Median(exited);
  state.counters["exit_ms_slowest"] = *std::max_element(exited.begin(), exited.end());
}

void KilledToDark(benchmark::State &state, Protocol protocol, const std::string &moviePath,
                  const std::string &logPath) {
  std::mt19937 engine(2);
  std::vector<double> lit;
  for (auto _ : state) {
    DacEmulator emulator(protocol, logPath);
    if (!emulator.Listening()) {
      state.SkipWithError("the DAC emulator did not start");
      return;
    }
    ChildProcess player = StartPlayer(moviePath, emulator);
    std::this_thread::sleep_for(1s + std::chrono::microseconds(engine() % 50'000));
    const SteadyClock::time_point killed = SteadyClock::now();
    if (!player.Signal(SIGKILL)) {
      state.SkipWithError("quillon play ended before it was killed");
      return;
    }
    player.Wait();
    if (protocol == Protocol::EtherDream) {
      // The emulator ends its stream when the connection goes.
      const DacEmulator::Ending ending = emulator.Finish();
      const std::optional<std::vector<LogLine>> log = ReadEmulatorLog(logPath);
      if (!ending.ok || !log || log->empty()) {
        state.SkipWithError("the DAC emulator's log cannot be read");
        return;
      }
      lit.push_back(1e3 * log->back().fullness / kPointsPerSecond);
    } else {
      // The emulator ends the session once its sender has been silent for
      // a second.
      const DacEmulator::Ending ending = emulator.Finish();
      if (!ending.ok || !ending.homed || *ending.homed < killed) {
        state.SkipWithError("the IDN emulator never said that it homed the beam");
        return;
      }
      lit.push_back(Milliseconds(*ending.homed - killed));
    }
    state.SetIterationTime(lit.back() / 1e3);
  }
  state.counters["lit_ms_median"] = Median(lit);
  state.counters["lit_ms_longest"] = *std::max_element(lit.begin(), lit.end());
}

using Runs = void (*)(benchmark::State &, Protocol, const std::string &, const std::string &);

// `runs` registered as one benchmark of kRuns measured runs; the name it
// is reported by.
std::string RegisterRuns(const Session &session, const std::string &what, Runs runs, Protocol protocol,
                         const std::string &moviePath) {
  const std::string name = "Output/" + what + "/" + ProtocolName(protocol);
  const std::string log = what + "-" + ProtocolName(protocol) + ".csv";
  benchmark::RegisterBenchmark(name.c_str(), runs, protocol, moviePath, (session.folder / log).string())
      ->Iterations(kRuns)
      ->Repetitions(1)
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond);
  return name + "/iterations:" + std::to_string(kRuns) + "/repeats:1/manual_time";
}

}  // namespace

void RegisterSignalBenchmarks(Session &session) {
  const Movie *movie = OutputMovie(session);
  if (movie == nullptr) {
    return;
  }
  const std::string slowest = ", slowest of " + std::to_string(kRuns);
  for (const Protocol protocol : {Protocol::EtherDream, Protocol::Idn}) {
    const std::string name = ProtocolName(protocol);
    const std::string signalled = RegisterRuns(session, "Signal", SignalToDark, protocol, movie->path);
    session.summary.AddLimit(
        {name + " quillon play, signal to dark" + slowest, signalled, "dark_ms_slowest", "", 20, "ms"});
    session.summary.AddLimit(
        {name + " quillon play, signal to exit" + slowest, signalled, "exit_ms_slowest", "", 20, "ms"});
    session.summary.AddLimit({name + " quillon play, signal to dark, median", signalled, "dark_ms_median", "", 0, "ms",
                              Summary::Check::None});
    const std::string killed = RegisterRuns(session, "Killed", KilledToDark, protocol, movie->path);
    // An Ether Dream is sent 50 ms of points at the most; an IDN unit has
    // the frames sent 40 ms ahead and the one it shows, however long.
    const bool etherDream = protocol == Protocol::EtherDream;
    session.summary.AddLimit({name + " player killed, light left" + slowest, killed, "lit_ms_longest", "",
                              etherDream ? 50.0 : 0.0, "ms",
                              etherDream ? Summary::Check::AtMost : Summary::Check::None});
  }
}

}  // namespace qln::bench
