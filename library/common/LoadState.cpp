// SPDX-License-Identifier: MIT
#include "common/LoadState.h"

#include "platform/Pause.h"

namespace qln {

void LoadState::SetReadingPriority(std::int32_t readingPriority) noexcept {
  readingPriority_ = readingPriority;
  stepsSincePause_ = 0;
}

bool LoadState::BeforeStep() noexcept {
  if (!KeepLoading()) {
    return false;
  }
  if (stepsSincePause_ >= readingPriority_) {
    if (readingPriority_ != 0) {
      platform::PauseReading();
    }
    stepsSincePause_ = 0;
  }
  ++stepsSincePause_;
  return true;
}

void LoadState::Progress(std::int32_t percent) noexcept {
  if (percent >= 0 && percent <= 100) {
    percent_.store(percent, std::memory_order_relaxed);
  }
}

}  // namespace qln
