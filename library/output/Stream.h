// SPDX-License-Identifier: MIT
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <vector>

#include "output/OutputPoint.h"

namespace qln::output {

// The frames a stream plays, each as the points the DAC is to show,
// already through the pipeline, in the order they are to be shown.
class FrameSource {
 public:
  virtual ~FrameSource() = default;
  // The next frame's points, in place of what `frame` held; false when the
  // show has ended.
  virtual bool NextFrame(std::vector<OutputPoint> &frame) noexcept = 0;
};

// How a stream paces its points and how long it waits for a DAC.
struct StreamSettings {
  // Points a second the DAC is asked to show.
  std::uint32_t pointsPerSecond = 30000;
  // The longest a reply, a connection or a free buffer is waited for
  // before the stream ends with TimedOut.
  std::chrono::milliseconds replyTimeout{1000};
};

// What a running stream reports, read from other threads at any time.
struct PlayStatus {
  std::atomic<std::uint64_t> pointsSent{0};
  std::atomic<std::uint64_t> framesSent{0};
  // The DAC's buffer as it last reported it, in points.
  std::atomic<std::int32_t> bufferFullness{0};
  // Times the DAC ran out of points while it played, as it reported them.
  std::atomic<std::uint32_t> underruns{0};
  // Commands the DAC refused while it played, those an underrun caused too.
  std::atomic<std::uint32_t> refusals{0};
};

}  // namespace qln::output
