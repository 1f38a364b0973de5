// SPDX-License-Identifier: MIT
#pragma once

#include "output/Clock.h"

namespace qln::output::test {

// Time that moves only when it is slept through or the test moves it: a
// stream paced by it runs minutes of playback at once, and every deadline
// it meets is exact.
class FakeClock final : public Clock {
 public:
  TimePoint Now() const noexcept override { return now_; }
  void SleepUntil(TimePoint deadline) noexcept override {
    if (deadline > now_) {
      now_ = deadline;
    }
  }
  void Advance(Duration by) noexcept { now_ += by; }

 private:
  TimePoint now_{};
};

}  // namespace qln::output::test
