// SPDX-License-Identifier: MIT
#include "TimerClock.h"

namespace qln::client {

TimerClock::TimerClock() {
  elapsed_.start();
  // A coarse timer may be 5 % off, which shows as uneven motion.
  timer_.setTimerType(Qt::PreciseTimer);
  QObject::connect(&timer_, &QTimer::timeout, [this] {
    if (tick_) {
      tick_();
    }
  });
}

std::chrono::milliseconds TimerClock::Now() const { return std::chrono::milliseconds(elapsed_.elapsed()); }

void TimerClock::Start(std::chrono::milliseconds interval, std::function<void()> tick) {
  tick_ = std::move(tick);
  timer_.start(interval);
}

void TimerClock::Stop() { timer_.stop(); }

}  // namespace qln::client
