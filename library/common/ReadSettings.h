#pragma once

#include <cstdint>

namespace qln {

// The library-wide settings of reading, as a load takes them when it
// starts: a setting changed meanwhile is for the loads that start after it.
struct ReadSettings {
  // Steps of a read between two 100 ms pauses; 0 never pauses.
  std::int32_t readingPriority = 0;
};

}  // namespace qln
