// SPDX-License-Identifier: MIT
#include "ilda/ColorTable.h"

#include <array>
#include <cstddef>
#include <string>

#include "ilda/PaletteText.h"
#include "ilda/TextFile.h"

namespace qln {
namespace {

// The default palette of the ILDA Image Data Transfer Format, as 0xRRGGBB.
// Entries 32..39 follow no rule (35 has red 10), so all 64 are written out.
constexpr std::uint32_t kIldaDefaultColors[64] = {
    0xFF0000, 0xFF1000, 0xFF2000, 0xFF3000, 0xFF4000, 0xFF5000, 0xFF6000, 0xFF7000,  // 0..7
    0xFF8000, 0xFF9000, 0xFFA000, 0xFFB000, 0xFFC000, 0xFFD000, 0xFFE000, 0xFFF000,  // 8..15
    0xFFFF00, 0xE0FF00, 0xC0FF00, 0xA0FF00, 0x80FF00, 0x60FF00, 0x40FF00, 0x20FF00,  // 16..23
    0x00FF00, 0x00FF20, 0x00FF40, 0x00FF60, 0x00FF80, 0x00FFA0, 0x00FFC0, 0x00FFE0,  // 24..31
    0x0082FF, 0x0072FF, 0x0068FF, 0x0A60FF, 0x0052FF, 0x004AFF, 0x0040FF, 0x0020FF,  // 32..39
    0x0000FF, 0x2000FF, 0x4000FF, 0x6000FF, 0x8000FF, 0xA000FF, 0xC000FF, 0xE000FF,  // 40..47
    0xFF00FF, 0xFF20FF, 0xFF40FF, 0xFF60FF, 0xFF80FF, 0xFFA0FF, 0xFFC0FF, 0xFFE0FF,  // 48..55
    0xFFFFFF, 0xFFE0E0, 0xFFC0C0, 0xFFA0A0, 0xFF8080, 0xFF6060, 0xFF4040, 0xFF2020,  // 56..63
};

// The whole table the default palette fills, made when the library is
// built: a load copies it in one go.
constexpr std::array<ColorEntry, ColorTable::kEntries> kDefaultEntries = [] {
  std::array<ColorEntry, ColorTable::kEntries> entries{};
  for (std::size_t i = 0; i < entries.size(); ++i) {
    // The entries beyond the standard's 64 repeat its last colour.
    entries[i].SetColor(kIldaDefaultColors[i < 64 ? i : 63]);
  }
  return entries;
}();

// A palette of all 256 lines takes about 4 KB: what lies beyond this is no
// palette, and reading a device such as /dev/zero must end somewhere.
constexpr std::size_t kPaletteFileLimit = 64 * 1024;

}  // namespace

void ColorTable::SetDefaultPalette() noexcept { entries_ = kDefaultEntries; }

Status ColorTable::ReadPaletteFile(const char *path) noexcept {
  std::string text;
  if (path == nullptr || !ReadTextFile(path, text, kPaletteFileLimit)) {
    SetDefaultPalette();
    return Unexpected{Cause::PaletteCannotOpen};
  }
  return ReadPaletteText(text);
}

Status ColorTable::ReadPaletteText(std::string_view text) noexcept {
  const Expected<std::int32_t> read = ReadPaletteEntries(text, *this);
  if (!read || *read == 0) {
    // A failure must not leave half a file's colours behind, and a file
    // without entries leaves nothing to fill from.
    SetDefaultPalette();
    return read ? Status{} : Unexpected{read.error()};
  }
  const ColorEntry last = entries_[static_cast<std::size_t>(*read - 1)];
  for (std::size_t i = static_cast<std::size_t>(*read); i < entries_.size(); ++i) {
    entries_[i] = last;
  }
  return {};
}

}  // namespace qln
