// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <vector>

#include "output/idn/FrameSink.h"

namespace qln::output::idn::test {

// Keeps everything a service hands on: frames, closes, the moments it went
// dark, the sender's mistakes and the ends of its sessions.
class RecordingSink final : public FrameSink {
 public:
  struct Frame {
    std::uint8_t channelId;
    std::uint8_t serviceId;
    std::vector<OutputPoint> points;
    std::uint32_t duration;
    std::uint32_t timestamp;
    bool once;
    bool wave;
    Clock::TimePoint arrived;
    Clock::TimePoint shownAt;
  };
  struct Moment {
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
                      frame.wave,
                      frame.arrived,
                      frame.shownAt});
  }
  void ChannelClosed(std::uint8_t channelId, Clock::TimePoint at) noexcept override {
    closes.push_back({channelId, at});
  }
  void ChannelIdle(std::uint8_t channelId, Clock::TimePoint at) noexcept override { idles.push_back({channelId, at}); }
  void NoteFault(const StreamFault &fault) noexcept override { faults.push_back(fault); }
  void SessionEnded(Clock::TimePoint at) noexcept override { sessionEnds.push_back(at); }

  // Every point shown, frame after frame.
  std::vector<OutputPoint> AllPoints() const {
    std::vector<OutputPoint> all;
    for (const Frame &frame : frames) {
      all.insert(all.end(), frame.points.begin(), frame.points.end());
    }
    return all;
  }

  std::vector<Frame> frames;
  std::vector<Moment> closes;
  std::vector<Moment> idles;
  std::vector<StreamFault> faults;
  std::vector<Clock::TimePoint> sessionEnds;
};

}  // namespace qln::output::idn::test
