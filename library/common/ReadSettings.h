// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

namespace qln {

// The library-wide settings of reading, as a load takes them when it
// starts: a setting changed meanwhile is for the loads that start after it.
struct ReadSettings {
  // Steps of a read between two 100 ms pauses; 0 never pauses.
  std::int32_t readingPriority = 0;
  // ILDA frames of formats 4 and 5, whose points carry their own colour.
  // Off, they are unknown codes, as callers of old have always found them.
  bool trueColour = false;
  // "STAR.ZPM" read as ZPM. Off, only a lower-case "zpm" suffix is ZPM.
  bool zpmSuffixAnyCase = false;
  // ILDA counts of points and frames, and frame numbers, as the unsigned
  // 16-bit numbers the standard writes. Off, they are signed, as callers of
  // old have always found them, and a count that turns negative is refused.
  bool fullCounts = false;
};

}  // namespace qln
