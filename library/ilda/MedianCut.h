// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "common/FrameLook.h"

namespace qln {

// Colours reduced to a palette of at most 256 for indexed output: the
// colours themselves when there are that few, else median cut (each box
// of colours split at the median of its widest channel until there are
// 256, each entry the mean of its box, weighted by how often its colours
// occur). Where there are more colours than entries, colours change.
class ColourReduction {
 public:
  // `colours` 0xRRGGBB, `uses` how often each occurs; both of one length,
  // no colour twice.
  ColourReduction(std::span<const std::uint32_t> colours, std::span<const std::uint64_t> uses);

  const RgbTable &Entries() const noexcept { return palette_; }
  // The entry nearest to the colour, by squared distance in RGB.
  std::uint8_t Nearest(Rgb colour) const noexcept;

 private:
  RgbTable palette_{};
  std::size_t used_ = 0;
};

}  // namespace qln
