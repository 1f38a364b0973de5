// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/ByteCursor.h"
#include "common/Expected.h"
#include "output/OutputPoint.h"

namespace qln::output::etherdream {

// A point as a data command carries it.
struct DacPoint {
  static constexpr std::size_t kSize = 18;
  // In `control`: the DAC takes up the next queued point rate as it shows
  // this point.
  static constexpr std::uint16_t kRateChange = 0x8000;

  std::uint16_t control = 0;
  std::int16_t x = 0;
  std::int16_t y = 0;
  std::uint16_t r = 0;
  std::uint16_t g = 0;
  std::uint16_t b = 0;
  std::uint16_t i = 0;
  std::uint16_t u1 = 0;
  std::uint16_t u2 = 0;

  static DacPoint From(const OutputPoint &point) noexcept {
    return {.x = point.x, .y = point.y, .r = point.r, .g = point.g, .b = point.b, .i = point.intensity};
  }
  OutputPoint Output() const noexcept { return {.x = x, .y = y, .r = r, .g = g, .b = b, .intensity = i}; }

  // Malformed when fewer than kSize bytes remain.
  static Expected<DacPoint> Parse(ByteReader &reader) noexcept;
  // False, with nothing written, when the writer has no room for it.
  [[nodiscard]] bool Write(ByteWriter &writer) const noexcept;

  bool operator==(const DacPoint &) const = default;
};

}  // namespace qln::output::etherdream
