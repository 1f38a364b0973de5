// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "common/Expected.h"

namespace qln {

// One colour of a colour table.
class ColorEntry {
 public:
  // 0xRRGGBB; bits 24..31 are ignored.
  constexpr void SetColor(std::uint32_t rgb) noexcept {
    R = static_cast<std::uint8_t>(rgb >> 16);
    G = static_cast<std::uint8_t>(rgb >> 8);
    B = static_cast<std::uint8_t>(rgb);
  }
  void SetRed(std::uint8_t value) noexcept { R = value; }
  void SetGreen(std::uint8_t value) noexcept { G = value; }
  void SetBlue(std::uint8_t value) noexcept { B = value; }
  std::uint8_t GetRed() const noexcept { return R; }
  std::uint8_t GetGreen() const noexcept { return G; }
  std::uint8_t GetBlue() const noexcept { return B; }

  // Black until something sets it, so no undefined colour is ever read.
  std::uint8_t R = 0;
  std::uint8_t G = 0;
  std::uint8_t B = 0;

 private:
  // Always 0: an entry is one 32-bit word (red, green, blue, 0), which a
  // point served many at a time takes in one load.
  [[maybe_unused]] std::uint8_t zero_ = 0;
};

// The 256 colours an ILDA point's colour index selects from.
class ColorTable {
 public:
  static constexpr int kEntries = 256;

  // Only the low 8 bits of the index count.
  ColorEntry &GetEntry(std::int32_t index) noexcept { return entries_[static_cast<std::uint8_t>(index)]; }
  const ColorEntry &GetEntry(std::int32_t index) const noexcept { return entries_[static_cast<std::uint8_t>(index)]; }

  // A table of black only, for a frame that has no other. Inline: every
  // frame a movie makes starts with it.
  static const ColorTable &Black() noexcept {
    static constexpr ColorTable kBlack{};
    return kBlack;
  }

  // The 64 colours of the ILDA standard's default palette; 64..255 repeat entry 63.
  void SetDefaultPalette() noexcept;

  // The entries as 4 bytes each: red, green, blue, 0.
  const std::uint8_t *EntryBytes() const noexcept { return reinterpret_cast<const std::uint8_t *>(entries_.data()); }

  // Reads a palette text file (one "index red green blue" line per entry),
  // as far as its first 64 KB. PaletteCannotOpen, PaletteOutOfSequence or PaletteTooManyEntries leave
  // the table with the default palette.
  Status ReadPaletteFile(const char *path) noexcept;

  // The same over the text of such a file already in memory.
  Status ReadPaletteText(std::string_view text) noexcept;

 private:
  static_assert(sizeof(ColorEntry) == 4);
  std::array<ColorEntry, kEntries> entries_{};
};

}  // namespace qln
