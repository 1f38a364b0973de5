// SPDX-License-Identifier: MIT
// The Helios player against the tests' model of the DAC, in simulated time:
// a minute of a show at each rate, and what the DAC saw of it. The time
// each run takes is the player's own work, and the model's.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <vector>

#include "common/FailureText.h"
#include "output/FakeClock.h"
#include "output/helios/HeliosModel.h"
#include "output/helios/PlayHelios.h"
#include "output/helios/Shows.h"

namespace {

using namespace std::chrono_literals;
using qln::output::Clock;
using qln::output::PlayStatus;
using qln::output::StreamSettings;
using qln::output::helios::HeliosTarget;
using qln::output::helios::PlayHelios;
namespace model = qln::output::helios::test;

constexpr auto kShowTime = 60s;

// A stop that lands once the clock passes a minute.
class MinuteClock final : public Clock {
 public:
  MinuteClock(Clock &clock, std::atomic<bool> &stop) : clock_(clock), stop_(stop) {}
  TimePoint Now() const noexcept override {
    const TimePoint now = clock_.Now();
    if (now >= TimePoint{} + kShowTime) {
      stop_ = true;
    }
    return now;
  }
  void SleepUntil(TimePoint deadline) noexcept override { clock_.SleepUntil(deadline); }

 private:
  Clock &clock_;
  std::atomic<bool> &stop_;
};

void HeliosMinute(benchmark::State &state) {
  const auto rate = static_cast<std::uint32_t>(state.range(0));
  double framesASecond = 0;
  Clock::Duration longestBetween{};
  Clock::Duration longestDry{};
  std::uint32_t whileBusy = 0;
  for (auto _ : state) {
    qln::output::test::FakeClock clock;
    std::atomic<bool> stop{false};
    MinuteClock minute(clock, stop);
    model::CheckingSink sink;
    model::HeliosModel model(minute, sink, {});
    model::ModelBus bus({{&model}});
    model::NumberedShow show(300);
    StreamSettings settings;
    settings.pointsPerSecond = rate;
    PlayStatus status;
    if (!PlayHelios(bus, minute, HeliosTarget{}, show, settings, stop, status)) {
      state.SkipWithError(qln::FailureText());
      return;
    }
    const std::vector<model::ReceivedFrame> &frames = model.Frames();
    framesASecond = static_cast<double>(frames.size()) / std::chrono::duration<double>(kShowTime).count();
    for (std::size_t i = 1; i < frames.size(); ++i) {
      longestBetween = std::max(longestBetween, frames[i].at - frames[i - 1].at);
    }
    longestDry = std::max(longestDry, model.LongestGap());
    whileBusy = std::max(whileBusy, model.FramesWhileBusy());
  }
  state.counters["frames_a_second"] = framesASecond;
  state.counters["longest_between_frames_ms"] = std::chrono::duration<double, std::milli>(longestBetween).count();
  state.counters["longest_run_dry_ms"] = std::chrono::duration<double, std::milli>(longestDry).count();
  state.counters["frames_sent_while_busy"] = whileBusy;
  if (whileBusy > 0) {
    state.SkipWithError("frames were sent to a DAC that had no room for them");
  }
}

BENCHMARK(HeliosMinute)->ArgName("points_a_second")->Arg(30000)->Arg(65000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
