// SPDX-License-Identifier: MIT
#include "output/pipeline/ColourDelay.h"

#include <algorithm>

namespace qln::output {

ColourDelay::ColourDelay(std::uint32_t points) noexcept
    : delay_(std::min<std::uint32_t>(points, kLongestColourDelay)) {}

void ColourDelay::Apply(std::span<OutputPoint> points) noexcept {
  if (delay_ == 0) {
    return;
  }
  for (OutputPoint &point : points) {
    Colours &oldest = waiting_[next_];
    const Colours own{point.r, point.g, point.b, point.intensity};
    point.r = oldest.r;
    point.g = oldest.g;
    point.b = oldest.b;
    point.intensity = oldest.intensity;
    oldest = own;
    if (++next_ == delay_) {
      next_ = 0;
    }
  }
}

}  // namespace qln::output
