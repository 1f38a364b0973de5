// SPDX-License-Identifier: MIT
#include "interface/MovieFrames.h"

#include "common/FailureText.h"

namespace qln {

MovieFrames::MovieFrames(const SourceReader &source, std::int32_t frameCount, const output::OutputSettings &settings,
                         const output::PlayOrder &order) noexcept
    : source_(source), frameCount_(frameCount), schedule_(frameCount, order, settings), pipeline_(settings) {}

// The frame's records as the movie serves them, those that do not exist
// left out, a batch at a look.
bool MovieFrames::ReadFrame(std::int32_t frame) noexcept {
  try {
    records_.clear();
    Batch batch;
    const std::int32_t stored = source_.PointsOfFrame(frame);
    for (std::int32_t first = 0; first < stored;) {
      const std::span<const PointRecord> run = source_.Points(frame, first, batch);
      records_.insert(records_.end(), run.begin(), run.end());
      // A run shorter than the batch stops before a point that does not exist.
      first += static_cast<std::int32_t>(run.size()) + (run.size() < batch.size() ? 1 : 0);
    }
    return true;
  } catch (...) {
    endedEarly_ = Cause::OutOfMemory;
    return false;
  }
}

bool MovieFrames::NextFrame(std::vector<output::OutputPoint> &frame) noexcept {
  frame.clear();
  for (;;) {
    const std::optional<std::int32_t> next = schedule_.Next(pointsQueued_);
    if (!next || endedEarly_) {
      return false;
    }
    if (!ReadFrame(*next)) {
      return false;
    }
    if (source_.Vanished()) {
      NoteFailure("the movie was deleted while it played");
      endedEarly_ = Cause::SourceVanished;
      return false;
    }
    if (!pipeline_.AppendFrame(records_, frame)) {
      endedEarly_ = Cause::OutOfMemory;
      return false;
    }
    if (!frame.empty()) {
      framesWithoutPoints_ = 0;
      pointsQueued_ += frame.size();
      return true;
    }
    // A show of nothing but frames without points ends.
    if (++framesWithoutPoints_ > frameCount_) {
      NoteFailure("the frames played have no points to show");
      endedEarly_ = Cause::NothingRead;
      return false;
    }
  }
}

}  // namespace qln
