// SPDX-License-Identifier: MIT
#include "output/pipeline/Pipeline.h"

#include <cstddef>

#include "output/pipeline/FramePoints.h"

namespace qln::output {

Pipeline::Pipeline(const OutputSettings &settings) noexcept
    : area_(settings.area),
      power_(settings.maxPowerPercent),
      blanking_(settings.blanking, settings.pointsPerSecond),
      colourDelay_(settings.colourDelay.PointsAt(settings.pointsPerSecond)),
      guard_(settings.guard, settings.pointsPerSecond) {}

// The steps in the order they must run: the area and the power change the
// frame's own points; the dark moves are planned where the beam really
// goes; the colour delay then shifts every colour the DAC is sent, the
// added dark ones too; the guard comes last so that nothing lights what
// it blanked.
Status Pipeline::AppendFrame(std::span<const PointRecord> records, std::vector<OutputPoint> &points) noexcept {
  frame_.clear();
  if (Status framed = AppendFramePoints(records, frame_); !framed) {
    return framed;
  }
  area_.Apply(frame_);
  power_.Apply(frame_);
  const std::size_t start = points.size();
  if (Status blanked = blanking_.Append(frame_, points); !blanked) {
    return blanked;
  }
  const std::span<OutputPoint> sent = std::span(points).subspan(start);
  colourDelay_.Apply(sent);
  guard_.Apply(sent);
  return {};
}

}  // namespace qln::output
