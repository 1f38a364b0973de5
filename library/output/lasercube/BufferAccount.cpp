// SPDX-License-Identifier: MIT
#include "output/lasercube/BufferAccount.h"

#include <algorithm>
#include <chrono>

namespace qln::output::lasercube {
namespace {

using namespace std::chrono_literals;

// A packet unanswered this long is taken to have lost its answer: well
// beyond any network's delay, and soon enough that the reckoning, too
// high by its samples until then, keeps the buffer from the low mark.
constexpr Clock::Duration kAnswerLost = 250ms;

}  // namespace

void BufferAccount::Sent(std::uint32_t samples, Clock::TimePoint at) {
  Expire(at);
  Reckon(At(at) + samples, at);
  inFlight_.push_back({samples, at});
}

bool BufferAccount::Answered(std::uint16_t free, Clock::TimePoint at) {
  Expire(at);
  const std::uint32_t held = size_ - std::min(free, size_);
  reported_ = held;
  if (inFlight_.empty()) {
    // A late answer to a packet given up on: it tells of a time gone.
    return false;
  }
  const std::uint32_t packet = inFlight_.front().samples;
  inFlight_.pop_front();
  std::uint32_t ahead = 0;
  for (const InFlight &each : inFlight_) {
    ahead += each.samples;
  }
  Reckon(held + ahead, at);
  const bool ranDry = answeredAny_ && held <= packet;
  answeredAny_ = true;
  return ranDry;
}

void BufferAccount::Polled(std::uint16_t free, Clock::TimePoint at) noexcept {
  Expire(at);
  reported_ = size_ - std::min(free, size_);
  if (inFlight_.empty()) {
    Reckon(reported_, at);
  }
}

void BufferAccount::Expire(Clock::TimePoint now) noexcept {
  while (!inFlight_.empty() && now - inFlight_.front().sentAt >= kAnswerLost) {
    inFlight_.pop_front();
  }
}

void BufferAccount::Reckon(std::uint32_t fullness, Clock::TimePoint at) noexcept {
  estimate_.Reported(static_cast<std::uint16_t>(std::min<std::uint32_t>(fullness, 0xFFFF)), true, at);
}

}  // namespace qln::output::lasercube
