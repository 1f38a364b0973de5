// SPDX-License-Identifier: MIT
#include <thread>

#include "output/Clock.h"

namespace qln::output {

Clock::TimePoint SteadyClock::Now() const noexcept {
  return std::chrono::time_point_cast<Duration>(std::chrono::steady_clock::now());
}

void SteadyClock::SleepUntil(TimePoint deadline) noexcept { std::this_thread::sleep_until(deadline); }

}  // namespace qln::output
