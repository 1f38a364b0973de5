// SPDX-License-Identifier: MIT
#include "output/etherdream/BufferEstimate.h"

namespace qln::output::etherdream {
namespace {

constexpr std::uint64_t kNanosecondsPerSecond = 1'000'000'000;

}  // namespace

std::uint32_t BufferEstimate::At(Clock::TimePoint now, std::uint32_t pointRate) const noexcept {
  if (!playing_ || now <= at_) {
    return fullness_;
  }
  if (now >= WhenAtMost(0, pointRate)) {
    return 0;
  }
  // Less than the time the buffer lasts has passed, so the product stays
  // below fullness times a second in nanoseconds.
  const auto elapsed = static_cast<std::uint64_t>((now - at_).count());
  return fullness_ - static_cast<std::uint32_t>(elapsed * pointRate / kNanosecondsPerSecond);
}

Clock::TimePoint BufferEstimate::WhenAtMost(std::uint32_t points, std::uint32_t pointRate) const noexcept {
  if (!playing_ || fullness_ <= points) {
    return at_;
  }
  const std::uint64_t toShow = fullness_ - points;
  const std::uint64_t nanoseconds = (toShow * kNanosecondsPerSecond + pointRate - 1) / pointRate;
  return at_ + Clock::Duration(static_cast<Clock::Duration::rep>(nanoseconds));
}

}  // namespace qln::output::etherdream
