// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <limits>

namespace qln {

// A fetch cursor: the position fetched last. A new one stands at point 0
// of frame 0, so the first fetch delivers point 1.
struct Cursor {
  std::int32_t frame = 0;
  std::int32_t point = 0;

  // Before the frame's point 0, so that the next fetch delivers it.
  void MoveBefore(std::int32_t frameNumber) noexcept {
    frame = frameNumber;
    point = -1;
  }

  // Moves on to the next point and finds it with `find(frame, point)`,
  // which gives something that tests false where no point exists. A point
  // that does not exist ends its frame: the cursor goes on at point 0 of
  // the next frame, and stays there when that does not exist either. The
  // caller makes its record from what was found, on one path only, so that
  // the record leaves in registers.
  template <typename Find>
  auto Advance(Find &&find) noexcept {
    ++point;
    auto found = find(frame, point);
    if (!found) {
      NextFrame();
      found = find(frame, point);
    }
    return found;
  }

 private:
  // Past the last frame every fetch moves the cursor on by one frame; it
  // stops at the largest frame number rather than wrapping.
  void NextFrame() noexcept {
    if (frame < std::numeric_limits<std::int32_t>::max()) {
      ++frame;
    }
    point = 0;
  }
};

}  // namespace qln
