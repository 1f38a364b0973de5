// SPDX-License-Identifier: MIT
// `quillon play` ended by a signal, as people end it: Ctrl-C (SIGINT), a
// service manager's SIGTERM, a closed terminal's SIGHUP, each in turn. From
// the signal to the emulator's last words, which come once the stream's
// stop has reached it (the output is dark then, an upper bound), and to the
// player's exit. The player is the command itself, in a process of its own,
// so that its way from the signal to the stop is measured whole.
#include <csignal>
#include <algorithm>
#include <chrono>
#include <random>
#include <string_view>
#include <thread>
#include <unistd.h>

#include "bench/Bench.h"
#include "bench/ChildProcess.h"
#include "bench/DacEmulator.h"

namespace qln::bench {
namespace {

using namespace std::chrono_literals;
using SteadyClock = std::chrono::steady_clock;

constexpr int kRuns = 9;
constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

double Milliseconds(SteadyClock::duration duration) {
  return std::chrono::duration<double, std::milli>(duration).count();
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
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
    ChildProcess player({QLN_EMULATOR_PROGRAM, "play", moviePath, emulator.Url(), "--loop", "forever"},
                        STDOUT_FILENO);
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

}  // namespace

void RegisterSignalBenchmarks(Session &session) {
  if (std::string_view(QLN_EMULATOR_PROGRAM).empty()) {
    return;
  }
  const auto movie = std::find_if(session.movies.begin(), session.movies.end(), [](const Movie &m) {
    return m.shape.format == MovieFormat::Ilda3D && !m.shape.large;
  });
  if (movie == session.movies.end()) {
    return;
  }
  for (const Protocol protocol : {Protocol::EtherDream, Protocol::Idn}) {
    const std::string protocolName = ProtocolName(protocol);
    const std::string bench = "Output/Signal/" + protocolName;
    benchmark::RegisterBenchmark(bench.c_str(), SignalToDark, protocol, movie->path,
                                 (session.folder / ("signal-" + protocolName + ".csv")).string())
        ->Iterations(kRuns)
        ->Repetitions(1)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    const std::string reported = bench + "/iterations:" + std::to_string(kRuns) + "/repeats:1/manual_time";
    const std::string slowest = ", slowest of " + std::to_string(kRuns);
    session.summary.AddLimit(
        {protocolName + " quillon play, signal to dark" + slowest, reported, "dark_ms_slowest", "", 20, "ms"});
    session.summary.AddLimit(
        {protocolName + " quillon play, signal to exit" + slowest, reported, "exit_ms_slowest", "", 20, "ms"});
    session.summary.AddLimit({protocolName + " quillon play, signal to dark, median", reported, "dark_ms_median", "",
                              0, "ms", Summary::Check::None});
  }
}

}  // namespace qln::bench
