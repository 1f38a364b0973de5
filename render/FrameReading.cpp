// SPDX-License-Identifier: MIT
#include "FrameReading.h"

namespace qln::render {

MovieFrame ReadFrame(const FrameCalls &calls, std::int32_t slot, std::int32_t frame) {
  MovieFrame result;
  const std::int32_t count = calls.pointsOfFrame(slot, frame);
  if (count <= 0) {
    return result;
  }
  result.dimensions = calls.dimensions(slot, frame);
  result.points.reserve(static_cast<std::size_t>(count));
  for (std::int32_t point = 0; point < count; ++point) {
    result.points.push_back(calls.getPoint(slot, frame, point));
  }
  return result;
}

}  // namespace qln::render
