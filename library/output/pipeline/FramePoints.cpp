// SPDX-License-Identifier: MIT
#include "output/pipeline/FramePoints.h"

#include <new>

namespace qln::output {

Status AppendFramePoints(std::span<const PointRecord> records, std::vector<OutputPoint> &points) noexcept {
  try {
    points.reserve(points.size() + records.size());
  } catch (const std::bad_alloc &) {
    return Unexpected{Cause::OutOfMemory};
  }
  for (const PointRecord &record : records) {
    if (record.frameNr != record::kNoFrame) {
      points.push_back(ToOutputPoint(record));
    }
  }
  return {};
}

}  // namespace qln::output
