// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <ostream>

#include "ilda/ColorTable.h"

namespace qln::test {

struct Rgb {
  int r = 0;
  int g = 0;
  int b = 0;
  bool operator==(const Rgb &) const = default;
};

inline void PrintTo(const Rgb &c, std::ostream *os) { *os << "(" << c.r << ", " << c.g << ", " << c.b << ")"; }

inline Rgb ColourOf(const ColorEntry &entry) { return {entry.GetRed(), entry.GetGreen(), entry.GetBlue()}; }

inline Rgb FromValue(std::uint32_t rgb) {
  return {static_cast<int>((rgb >> 16) & 0xFF), static_cast<int>((rgb >> 8) & 0xFF), static_cast<int>(rgb & 0xFF)};
}

// The ILDA default palette by its runs, written independently of the
// library's own list of colours.
inline Rgb ExpectedDefault(int entry) {
  const int i = entry > 63 ? 63 : entry;
  constexpr std::uint32_t kIrregular[8] = {0x0082FF, 0x0072FF, 0x0068FF, 0x0A60FF,
                                           0x0052FF, 0x004AFF, 0x0040FF, 0x0020FF};
  if (i <= 15) return {255, 16 * i, 0};
  if (i == 16) return {255, 255, 0};
  if (i <= 24) return {224 - 32 * (i - 17), 255, 0};
  if (i <= 31) return {0, 255, 32 + 32 * (i - 25)};
  if (i <= 39) return FromValue(kIrregular[i - 32]);
  if (i <= 47) return {32 * (i - 40), 0, 255};
  if (i <= 55) return {255, 32 * (i - 48), 255};
  if (i == 56) return {255, 255, 255};
  return {255, 224 - 32 * (i - 57), 224 - 32 * (i - 57)};
}

// The index of the first entry that differs from the default palette, or -1.
inline int FirstNonDefaultEntry(const ColorTable &table) {
  for (int i = 0; i < ColorTable::kEntries; ++i) {
    if (!(ColourOf(table.GetEntry(i)) == ExpectedDefault(i))) {
      return i;
    }
  }
  return -1;
}

}  // namespace qln::test
