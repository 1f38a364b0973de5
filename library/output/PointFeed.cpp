// SPDX-License-Identifier: MIT
#include "output/PointFeed.h"

#include <algorithm>

namespace qln::output {
namespace {

constexpr int kFramesPerBatch = 256;

}  // namespace

PointFeed::Batch PointFeed::Gather(std::uint32_t count, std::uint32_t tail, std::vector<OutputPoint> &into) noexcept {
  into.clear();
  Batch batch;
  try {
    for (int frames = 0; batch.points < count && !showEnded_;) {
      if (nextInFrame_ == frame_.size()) {
        if (frames++ == kFramesPerBatch) {
          break;
        }
        nextInFrame_ = 0;
        if (!source_.NextFrame(frame_)) {
          frame_.clear();
          showEnded_ = true;
          tailToSend_ = lastSent_ ? tail : 0;
          break;
        }
        status_.framesSent.fetch_add(1, std::memory_order_relaxed);
        continue;
      }
      lastSent_ = frame_[nextInFrame_++];
      into.push_back(*lastSent_);
      ++batch.points;
    }
    for (; batch.points < count && tailToSend_ > 0; ++batch.points, ++batch.tail, --tailToSend_) {
      into.push_back(OutputPoint{.x = lastSent_->x, .y = lastSent_->y});
    }
  } catch (...) {
    // Without room the batch is what it holds; a point taken but not held
    // is lost, as the stream could not have sent it either.
    batch.points = static_cast<std::uint32_t>(into.size());
    batch.tail = std::min(batch.tail, batch.points);
  }
  return batch;
}

}  // namespace qln::output
