// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <functional>

namespace qln::client {

// Time and ticks for playback, so that tests can run it on a clock of
// their own instead of waiting for real time.
class PlaybackClock {
 public:
  virtual ~PlaybackClock() = default;

  // Monotonic time since some fixed start.
  virtual std::chrono::milliseconds Now() const = 0;
  // Calls `tick` every `interval` until Stop; replaces any earlier schedule.
  virtual void Start(std::chrono::milliseconds interval, std::function<void()> tick) = 0;
  virtual void Stop() = 0;
};

}  // namespace qln::client
