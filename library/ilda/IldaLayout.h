// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>

// How an ILDA file lays out its sections, as the reader finds them and the
// writer makes them.
namespace qln::ilda {

// A section starts with "ILDA", three zero bytes and its format code.
inline constexpr std::uint8_t kMagic[4] = {'I', 'L', 'D', 'A'};
inline constexpr std::size_t kSectionStartLength = 8;
inline constexpr std::size_t kFormatCodeOffset = 7;

inline constexpr std::uint8_t kFormat3DFrame = 0;
inline constexpr std::uint8_t kFormat2DFrame = 1;
inline constexpr std::uint8_t kFormatPalette = 2;
// The colours of the next frame's points, one red-green-blue triple a point.
inline constexpr std::uint8_t kFormatTrueColourTable = 3;
inline constexpr std::uint8_t kFormat3DTrueColourFrame = 4;
inline constexpr std::uint8_t kFormat2DTrueColourFrame = 5;

// The 24 bytes after a section start, for frames and palettes alike.
inline constexpr std::size_t kFrameHeaderLength = 24;
inline constexpr std::size_t kPaletteHeaderLength = 24;

inline constexpr std::size_t k2DPointLength = 6;
inline constexpr std::size_t k3DPointLength = 8;
inline constexpr std::size_t k2DTrueColourPointLength = 8;
inline constexpr std::size_t k3DTrueColourPointLength = 10;
inline constexpr std::size_t kPaletteEntryLength = 3;
inline constexpr std::size_t kTrueColourEntryLength = 3;

// A true-colour table in the layout first proposed for it: after its
// section start a 32-bit length of what follows that field and a 32-bit
// count of colours, instead of the 24 bytes of a palette's header.
inline constexpr std::size_t kProposedTableHeaderLength = 8;

// The status byte of a point.
inline constexpr std::uint8_t kBlankedBit = 0x40;
inline constexpr std::uint8_t kLastPointBit = 0x80;

}  // namespace qln::ilda
