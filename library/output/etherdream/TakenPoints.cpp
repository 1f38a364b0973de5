// SPDX-License-Identifier: MIT
#include "output/etherdream/TakenPoints.h"

#include <chrono>

namespace qln::output::etherdream {

void TakenPoints::Took(std::uint32_t points, Clock::TimePoint sentAt) noexcept {
  if (count_ == 0) {
    // The points left before their reply came, so a DAC played none of them
    // before this: the allowance is never short of what it played.
    first_ = sentAt;
  }
  count_ += points;
}

long long TakenPoints::MillisecondsSinceFirst(Clock::TimePoint now) const noexcept {
  return static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(now - first_).count());
}

bool TakenPoints::Possible(Clock::TimePoint now, std::uint32_t pointRate, std::uint16_t bufferCapacity) const noexcept {
  if (count_ <= bufferCapacity) {
    return true;
  }
  // Whole microseconds keep the product within 64 bits for years of play.
  const auto elapsed = std::chrono::duration_cast<std::chrono::microseconds>(now - first_).count();
  const std::uint64_t played = elapsed <= 0 ? 0 : static_cast<std::uint64_t>(elapsed) * pointRate / 1'000'000u;
  return count_ <= bufferCapacity + played + played / 8;
}

}  // namespace qln::output::etherdream
