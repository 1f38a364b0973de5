// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <deque>

#include "output/Clock.h"
#include "output/etherdream/BufferEstimate.h"

namespace qln::output::lasercube {

// How full a LaserCube's buffer is now, as its player reckons it: from
// the free buffer the device last reported, the packets sent since, and
// the time since, as the device shows its samples at the rate. Each sample
// packet is answered in turn; an answer that never comes (a datagram lost
// on the way) is given up on after a while, so that the reckoning never
// stays high for good.
class BufferAccount {
 public:
  BufferAccount(std::uint16_t bufferSize, std::uint32_t rate) noexcept : size_(bufferSize), rate_(rate) {}

  // A sample packet of `samples` went.
  void Sent(std::uint32_t samples, Clock::TimePoint at);
  // The answer to the oldest packet still unanswered: the free buffer it
  // reports. True when it says that packet found the buffer empty, the
  // device having run dry before it came (never for the first packet).
  bool Answered(std::uint16_t free, Clock::TimePoint at);
  // The answer to a free buffer request, which the packets in flight may
  // or may not have reached first: taken only when none is.
  void Polled(std::uint16_t free, Clock::TimePoint at) noexcept;

  std::uint32_t At(Clock::TimePoint now) const noexcept { return estimate_.At(now, rate_); }
  // The first time the reckoning is `samples` or fewer.
  Clock::TimePoint WhenAtMost(std::uint32_t samples) const noexcept { return estimate_.WhenAtMost(samples, rate_); }
  // The fullness the device last reported.
  std::uint32_t Reported() const noexcept { return reported_; }

 private:
  struct InFlight {
    std::uint32_t samples;
    Clock::TimePoint sentAt;
  };

  void Expire(Clock::TimePoint now) noexcept;
  void Reckon(std::uint32_t fullness, Clock::TimePoint at) noexcept;

  std::uint16_t size_;
  std::uint32_t rate_;
  etherdream::BufferEstimate estimate_;
  std::deque<InFlight> inFlight_;
  std::uint32_t reported_ = 0;
  bool answeredAny_ = false;
};

}  // namespace qln::output::lasercube
