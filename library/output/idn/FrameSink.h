// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <span>

#include "output/Clock.h"
#include "output/OutputPoint.h"

namespace qln::output::idn {

// A frame as a service took it, to be shown (or recorded).
struct ShownFrame {
  std::uint8_t channelId = 0;
  std::uint8_t serviceId = 0;
  // Valid for the call only.
  std::span<const OutputPoint> points{};
  // Microseconds the points take, once.
  std::uint32_t duration = 0;
  // When the sender wants it shown, in its microseconds.
  std::uint32_t timestamp = 0;
  // Shown once rather than until the next frame comes.
  bool once = false;
  // When its last datagram came.
  Clock::TimePoint arrived{};
};

// Where a service hands what it takes.
class FrameSink {
 public:
  virtual ~FrameSink() = default;
  virtual void TakeFrame(const ShownFrame &frame) noexcept = 0;
  // From now on the channel's service shows nothing.
  virtual void ChannelClosed(std::uint8_t channelId, Clock::TimePoint at) noexcept = 0;
};

}  // namespace qln::output::idn
