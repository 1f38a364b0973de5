// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <vector>

#include "output/idn/FrameSink.h"

namespace qln::output::idn::test {

// Keeps every frame a service hands on, and every close.
class RecordingSink final : public FrameSink {
 public:
  struct Frame {
    std::uint8_t channelId;
    std::uint8_t serviceId;
    std::vector<OutputPoint> points;
    std::uint32_t duration;
    std::uint32_t timestamp;
    bool once;
    Clock::TimePoint arrived;
  };
  struct Close {
    std::uint8_t channelId;
    Clock::TimePoint at;
  };

  void TakeFrame(const ShownFrame &frame) noexcept override {
    frames.push_back({frame.channelId,
                      frame.serviceId,
                      {frame.points.begin(), frame.points.end()},
                      frame.duration,
                      frame.timestamp,
                      frame.once,
                      frame.arrived});
  }
  void ChannelClosed(std::uint8_t channelId, Clock::TimePoint at) noexcept override {
    closes.push_back({channelId, at});
  }

  std::vector<Frame> frames;
  std::vector<Close> closes;
};

}  // namespace qln::output::idn::test
