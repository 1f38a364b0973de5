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
  // A file cut short keeps the points read whole and says where it ends,
  // and a frame one past the header's total extends the movie. Off, both
  // go as they always went: the cut section is dropped under the unknown-
  // code question, and the extra frame replaces the last.
  bool damageAsDamage = false;
};

}  // namespace qln
