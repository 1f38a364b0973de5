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
  // Rules mended since callers first relied on them: a file cut short
  // keeps the points read whole and says where it ends; a frame one past
  // the header's total extends the movie; a ZPM movie counts only the
  // frames a point record can number; a load is watched by its whole path.
  // Off, each goes as it always went.
  bool mendedRules = false;
};

}  // namespace qln
