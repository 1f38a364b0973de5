// SPDX-License-Identifier: MIT
#pragma once

#include <atomic>
#include <cstdint>

#include "common/LoadSteering.h"

namespace qln {

// The steering of one movie's load. The reading thread moves it on while
// other threads read its progress and clear its keep-loading flag, so those
// two are single atomic values; nothing else needs ordering with them.
class LoadState final : public LoadSteering {
 public:
  // Steps between two 100 ms pauses, counted from the next step; 0 never
  // pauses. Set by the reading thread before it reads.
  void SetReadingPriority(std::int32_t readingPriority) noexcept;

  std::int32_t Percent() const noexcept { return percent_.load(std::memory_order_relaxed); }
  bool KeepLoading() const noexcept { return keepLoading_.load(std::memory_order_relaxed); }
  // Ends the load at its next step; nothing sets it going again.
  void Stop() noexcept { keepLoading_.store(false, std::memory_order_relaxed); }

  // Pauses before steps p + 1, 2p + 1, ... of a reading priority p.
  bool BeforeStep() noexcept override;
  void Progress(std::int32_t percent) noexcept override;

 private:
  std::atomic<std::int32_t> percent_{0};
  std::atomic<bool> keepLoading_{true};
  std::int32_t readingPriority_ = 0;
  std::int32_t stepsSincePause_ = 0;
};

}  // namespace qln
