// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/ByteCursor.h"
#include "common/Expected.h"
#include "output/OutputPoint.h"

namespace qln::output::lasercube {

// A point as a sample packet carries it: five 16-bit little-endian words
// of which 12 bits count, the position from 0 to 4095 with the centre at
// 2048 (X to the right, Y up) and the colours from 0 (off) to 4095.
struct Sample {
  static constexpr std::size_t kSize = 10;
  static constexpr std::uint16_t kMost = 0x0FFF;

  std::uint16_t x = 0;
  std::uint16_t y = 0;
  std::uint16_t r = 0;
  std::uint16_t g = 0;
  std::uint16_t b = 0;

  // The top 12 bits of each; the device has no intensity.
  static Sample From(const OutputPoint &point) noexcept;
  // Back in the full range, each colour's 12 bits spread over 16 so that
  // full is full; a word beyond 12 bits counts as kMost. From(Output())
  // gives back every sample within 12 bits.
  OutputPoint Output() const noexcept;
  bool WithinTwelveBits() const noexcept;

  // Malformed when fewer than kSize bytes remain.
  static Expected<Sample> Parse(ByteReader &reader) noexcept;
  [[nodiscard]] bool Write(ByteWriter &writer) const noexcept;

  bool operator==(const Sample &) const = default;
};

}  // namespace qln::output::lasercube
