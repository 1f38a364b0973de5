// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>

#include "viewer/PlaybackClock.h"

namespace qln::client::test {

// Time that moves only when the test says so, ticking on the way as a timer
// would, or jumping as a machine too busy to tick does.
class FakeClock final : public PlaybackClock {
 public:
  std::chrono::milliseconds Now() const override { return now_; }

  void Start(std::chrono::milliseconds interval, std::function<void()> tick) override {
    interval_ = interval;
    tick_ = std::move(tick);
    nextTick_ = now_ + interval;
    running_ = true;
  }

  void Stop() override { running_ = false; }

  void Advance(std::chrono::milliseconds by) {
    const auto end = now_ + by;
    while (running_ && nextTick_ <= end) {
      now_ = nextTick_;
      nextTick_ += interval_;
      tick_();
    }
    now_ = end;
  }

  // Time passes without a tick; the next one comes a whole interval later.
  void Jump(std::chrono::milliseconds by) {
    now_ += by;
    nextTick_ = now_ + interval_;
  }

  bool Running() const { return running_; }
  std::chrono::milliseconds Interval() const { return interval_; }

 private:
  std::chrono::milliseconds now_{1000};
  std::chrono::milliseconds interval_{0};
  std::chrono::milliseconds nextTick_{0};
  std::function<void()> tick_;
  bool running_ = false;
};

}  // namespace qln::client::test
