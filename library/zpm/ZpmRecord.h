#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

// Helpers shared by the readers and writers of the three ZPM records.
namespace qln::zpm {

inline bool HasMagic(std::span<const std::uint8_t> record, char first, char second) noexcept {
  return record[0] == static_cast<std::uint8_t>(first) && record[1] == static_cast<std::uint8_t>(second);
}

inline void PutMagic(std::span<std::uint8_t> record, char first, char second) noexcept {
  record[0] = static_cast<std::uint8_t>(first);
  record[1] = static_cast<std::uint8_t>(second);
}

// Frame and point numbers keep only their low 16 bits, like the counts of
// the file; a negative result names no element.
inline std::int16_t Low16(std::int32_t index) noexcept { return static_cast<std::int16_t>(index); }

}  // namespace qln::zpm
