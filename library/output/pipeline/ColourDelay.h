// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "output/OutputPoint.h"
#include "output/pipeline/OutputSettings.h"

namespace qln::output {

// Shows each point's colours a number of points after its position, across
// frames as the stream runs on, so that colours that switch faster than the
// mirrors move light where the mirrors are. The stream's first points, which
// have no colours before them, are dark.
class ColourDelay {
 public:
  // `points` up to kLongestColourDelay; more are taken as that.
  explicit ColourDelay(std::uint32_t points) noexcept;

  void Apply(std::span<OutputPoint> points) noexcept;

 private:
  struct Colours {
    std::uint16_t r = 0;
    std::uint16_t g = 0;
    std::uint16_t b = 0;
    std::uint16_t intensity = 0;
  };

  // The colours of the last `delay_` points, the oldest at `next_`; held
  // in place so that the delay never allocates.
  std::array<Colours, kLongestColourDelay> waiting_{};
  std::size_t delay_;
  std::size_t next_ = 0;
};

}  // namespace qln::output
