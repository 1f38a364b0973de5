// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>

namespace qln::output {

// The time that paces a stream and bounds its waits, so that a test can
// run minutes of playback in simulated time and check every deadline
// exactly; only the steady clock sleeps for real.
class Clock {
 public:
  using Duration = std::chrono::nanoseconds;
  // Time since an arbitrary start that never moves backwards.
  using TimePoint = std::chrono::time_point<std::chrono::steady_clock, Duration>;

  virtual ~Clock() = default;
  virtual TimePoint Now() const noexcept = 0;
  // Returns at `deadline` (at once when it has passed).
  virtual void SleepUntil(TimePoint deadline) noexcept = 0;
};

// The system's steady clock.
class SteadyClock final : public Clock {
 public:
  TimePoint Now() const noexcept override;
  void SleepUntil(TimePoint deadline) noexcept override;
};

}  // namespace qln::output
