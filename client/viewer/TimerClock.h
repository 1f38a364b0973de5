// SPDX-License-Identifier: MIT
#pragma once

#include <QElapsedTimer>
#include <QTimer>

#include "PlaybackClock.h"

namespace qln::client {

// Real time, ticking through the GUI thread's event loop.
class TimerClock final : public PlaybackClock {
 public:
  TimerClock();

  std::chrono::milliseconds Now() const override;
  void Start(std::chrono::milliseconds interval, std::function<void()> tick) override;
  void Stop() override;

 private:
  QElapsedTimer elapsed_;
  QTimer timer_;
  std::function<void()> tick_;
};

}  // namespace qln::client
