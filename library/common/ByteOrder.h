#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

// Multi-byte fields are assembled with shifts, so the files read the same on
// hosts of either byte order and no struct is ever copied out of a buffer.
namespace qln {

inline std::uint16_t LoadBE16(std::span<const std::uint8_t> bytes, std::size_t offset) noexcept {
  return static_cast<std::uint16_t>((bytes[offset] << 8) | bytes[offset + 1]);
}

inline std::uint16_t LoadLE16(std::span<const std::uint8_t> bytes, std::size_t offset) noexcept {
  return static_cast<std::uint16_t>(bytes[offset] | (bytes[offset + 1] << 8));
}

inline void StoreLE16(std::span<std::uint8_t> bytes, std::size_t offset, std::uint16_t value) noexcept {
  bytes[offset] = static_cast<std::uint8_t>(value & 0xFFu);
  bytes[offset + 1] = static_cast<std::uint8_t>(value >> 8);
}

}  // namespace qln
