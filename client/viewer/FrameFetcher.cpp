// SPDX-License-Identifier: MIT
#include "FrameFetcher.h"

#include <algorithm>

#include "LibrarySlots.h"

namespace qln::client {

FrameFetcher::FrameFetcher(const DLLFunctions &dll) : calls_(FrameCallsOf(dll)), framePoints_(dll.QLN_GetFramePoints) {}

render::MovieFrame FrameFetcher::Fetch(std::int32_t slot, std::int32_t frame) const {
  if (calls_.getPoint == nullptr || calls_.pointsOfFrame == nullptr || calls_.dimensions == nullptr) {
    return {};
  }
  if (framePoints_ == nullptr) {
    return render::ReadFrame(calls_, slot, frame);
  }
  render::MovieFrame result;
  const std::int32_t count = calls_.pointsOfFrame(slot, frame);
  if (count <= 0) {
    return result;
  }
  result.dimensions = calls_.dimensions(slot, frame);
  result.points.resize(static_cast<std::size_t>(count));
  // Fewer when the movie went away between the two calls.
  const std::int32_t written = framePoints_(slot, frame, 0, result.points.data(), count);
  result.points.resize(static_cast<std::size_t>(std::max(0, written)));
  return result;
}

bool IsEmpty(const render::MovieFrame &frame) { return std::ranges::none_of(frame.points, render::IsPresent); }

}  // namespace qln::client
