// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <span>

#include "common/ByteCursor.h"

// The fields of IDN's messages, big-endian on the wire, taken through the
// bounded cursors: a read that finds too few bytes, or a write that finds
// no room, answers false, and the caller refuses the whole message.
namespace qln::output::idn {

inline bool Read8(ByteReader &reader, std::uint8_t &value) noexcept {
  const auto bytes = reader.Take(1);
  if (bytes.empty()) {
    return false;
  }
  value = bytes[0];
  return true;
}

inline bool Read16(ByteReader &reader, std::uint16_t &value) noexcept {
  const auto bytes = reader.Take(2);
  if (bytes.empty()) {
    return false;
  }
  value = static_cast<std::uint16_t>(bytes[0] << 8 | bytes[1]);
  return true;
}

inline bool Read32(ByteReader &reader, std::uint32_t &value) noexcept {
  const auto bytes = reader.Take(4);
  if (bytes.empty()) {
    return false;
  }
  value = std::uint32_t{bytes[0]} << 24 | std::uint32_t{bytes[1]} << 16 | std::uint32_t{bytes[2]} << 8 | bytes[3];
  return true;
}

inline bool WriteBytes(ByteWriter &writer, std::span<const std::uint8_t> bytes) noexcept {
  const auto room = writer.Take(bytes.size());
  if (room.size() != bytes.size()) {
    return false;
  }
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    room[i] = bytes[i];
  }
  return true;
}

inline bool Write8(ByteWriter &writer, std::uint8_t value) noexcept {
  const std::uint8_t bytes[] = {value};
  return WriteBytes(writer, bytes);
}

inline bool Write16(ByteWriter &writer, std::uint16_t value) noexcept {
  const std::uint8_t bytes[] = {static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value & 0xFFu)};
  return WriteBytes(writer, bytes);
}

inline bool Write32(ByteWriter &writer, std::uint32_t value) noexcept {
  const std::uint8_t bytes[] = {static_cast<std::uint8_t>(value >> 24), static_cast<std::uint8_t>(value >> 16 & 0xFFu),
                                static_cast<std::uint8_t>(value >> 8 & 0xFFu),
                                static_cast<std::uint8_t>(value & 0xFFu)};
  return WriteBytes(writer, bytes);
}

// Skips `count` bytes a newer peer may add to a record this side knows.
inline bool Skip(ByteReader &reader, std::size_t count) noexcept { return reader.Take(count).size() == count; }

}  // namespace qln::output::idn
