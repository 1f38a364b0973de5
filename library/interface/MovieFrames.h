// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <vector>

#include "common/PointRecord.h"
#include "interface/SourceReader.h"
#include "output/Stream.h"
#include "output/pipeline/FrameSchedule.h"
#include "output/pipeline/Pipeline.h"

namespace qln {

// The frames of a movie in a slot as a stream plays them: the schedule
// chooses each, its points are read with a short shared look at the
// movie at a time, and the pipeline makes them the points the DAC shows.
// A movie deleted meanwhile ends the show, and says so.
class MovieFrames final : public output::FrameSource {
 public:
  MovieFrames(const SourceReader &source, std::int32_t frameCount, const output::OutputSettings &settings,
              const output::PlayOrder &order) noexcept;

  bool NextFrame(std::vector<output::OutputPoint> &frame) noexcept override;

  // Why the show ended before its last loop: the movie was deleted, it
  // has no points to show, or there was no memory for a frame.
  std::optional<Cause> EndedEarly() const noexcept { return endedEarly_; }

 private:
  bool ReadFrame(std::int32_t frame) noexcept;

  const SourceReader &source_;
  std::int32_t frameCount_;
  output::FrameSchedule schedule_;
  output::Pipeline pipeline_;
  std::vector<PointRecord> records_;
  std::uint64_t pointsQueued_ = 0;
  std::int32_t framesWithoutPoints_ = 0;
  std::optional<Cause> endedEarly_;
};

}  // namespace qln
