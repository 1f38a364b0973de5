// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string_view>

#include "common/Expected.h"
#include "ilda/ColorTable.h"

namespace qln {

// Reads the "index red green blue" lines of a palette text into the table's
// entries 0, 1, ... in turn. Gives the number of entries read (0..256), or
// PaletteOutOfSequence / PaletteTooManyEntries; entries stored before a
// failure stay, so the caller decides what the table holds then.
Expected<std::int32_t> ReadPaletteEntries(std::string_view text, ColorTable &table) noexcept;

}  // namespace qln
