#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "common/ByteOrder.h"

namespace qln::output::etherdream {

// The protocol's 32-bit fields (point rates, point counts) go out little
// endian like its 16-bit ones; common/ByteOrder.h stores only 16-bit words.
inline void StoreLE32(std::span<std::uint8_t> bytes, std::size_t offset, std::uint32_t value) noexcept {
  StoreLE16(bytes, offset, static_cast<std::uint16_t>(value & 0xFFFFu));
  StoreLE16(bytes, offset + 2, static_cast<std::uint16_t>(value >> 16));
}

}  // namespace qln::output::etherdream
