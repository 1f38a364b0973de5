// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "output/OutputPoint.h"
#include "output/Stream.h"

namespace qln::output {

// A show's points one after another across its frames, for a stream that
// sends them in batches of its own size; once the show has ended, a tail
// of dark points where the beam was last sent, so that the show ends dark
// and the DAC is still playing them when it is stopped. Each frame taken
// from the source is counted as sent.
class PointFeed {
 public:
  PointFeed(FrameSource &source, PlayStatus &status) noexcept : source_(source), status_(status) {}

  // What a batch holds: its points, the last `tail` of them the ending's.
  struct Batch {
    std::uint32_t points = 0;
    std::uint32_t tail = 0;
  };
  // Up to `count` points in place of what `into` held; the tail, should the
  // show end now, `tail` points long. Few frames are read for one batch, so
  // that a source of empty frames cannot keep the stream from its clock and
  // its stop; without memory the batch is short.
  Batch Gather(std::uint32_t count, std::uint32_t tail, std::vector<OutputPoint> &into) noexcept;

  bool ShowEnded() const noexcept { return showEnded_; }

 private:
  FrameSource &source_;
  PlayStatus &status_;
  std::vector<OutputPoint> frame_;
  std::size_t nextInFrame_ = 0;
  bool showEnded_ = false;
  std::optional<OutputPoint> lastSent_;
  std::uint32_t tailToSend_ = 0;
};

}  // namespace qln::output
