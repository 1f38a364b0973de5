// SPDX-License-Identifier: MIT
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

// Wider words for records read a word at a time. Assembled from the bytes
// of one subspan in a single expression, which the compiler turns into one
// load and a byte swap.
inline std::uint32_t LoadBE32(std::span<const std::uint8_t> bytes, std::size_t offset) noexcept {
  const std::uint8_t *b = bytes.subspan(offset, 4).data();
  return std::uint32_t{b[0]} << 24 | std::uint32_t{b[1]} << 16 | std::uint32_t{b[2]} << 8 | std::uint32_t{b[3]};
}

inline std::uint64_t LoadBE64(std::span<const std::uint8_t> bytes, std::size_t offset) noexcept {
  const std::uint8_t *b = bytes.subspan(offset, 8).data();
  return std::uint64_t{b[0]} << 56 | std::uint64_t{b[1]} << 48 | std::uint64_t{b[2]} << 40 | std::uint64_t{b[3]} << 32 |
         std::uint64_t{b[4]} << 24 | std::uint64_t{b[5]} << 16 | std::uint64_t{b[6]} << 8 | std::uint64_t{b[7]};
}

inline std::uint16_t LoadLE16(std::span<const std::uint8_t> bytes, std::size_t offset) noexcept {
  return static_cast<std::uint16_t>(bytes[offset] | (bytes[offset + 1] << 8));
}

inline std::uint32_t LoadLE32(std::span<const std::uint8_t> bytes, std::size_t offset) noexcept {
  const std::uint8_t *b = bytes.subspan(offset, 4).data();
  return std::uint32_t{b[0]} | std::uint32_t{b[1]} << 8 | std::uint32_t{b[2]} << 16 | std::uint32_t{b[3]} << 24;
}

inline std::uint64_t LoadLE64(std::span<const std::uint8_t> bytes, std::size_t offset) noexcept {
  const std::uint8_t *b = bytes.subspan(offset, 8).data();
  return std::uint64_t{b[0]} | std::uint64_t{b[1]} << 8 | std::uint64_t{b[2]} << 16 | std::uint64_t{b[3]} << 24 |
         std::uint64_t{b[4]} << 32 | std::uint64_t{b[5]} << 40 | std::uint64_t{b[6]} << 48 | std::uint64_t{b[7]} << 56;
}

inline void StoreLE16(std::span<std::uint8_t> bytes, std::size_t offset, std::uint16_t value) noexcept {
  bytes[offset] = static_cast<std::uint8_t>(value & 0xFFu);
  bytes[offset + 1] = static_cast<std::uint8_t>(value >> 8);
}

inline void StoreLE32(std::span<std::uint8_t> bytes, std::size_t offset, std::uint32_t value) noexcept {
  StoreLE16(bytes, offset, static_cast<std::uint16_t>(value & 0xFFFFu));
  StoreLE16(bytes, offset + 2, static_cast<std::uint16_t>(value >> 16));
}

inline void StoreBE16(std::span<std::uint8_t> bytes, std::size_t offset, std::uint16_t value) noexcept {
  bytes[offset] = static_cast<std::uint8_t>(value >> 8);
  bytes[offset + 1] = static_cast<std::uint8_t>(value & 0xFFu);
}

}  // namespace qln
