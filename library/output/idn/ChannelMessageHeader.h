// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/ByteCursor.h"
#include "common/Expected.h"

// The header of a real-time channel message, which follows the packet
// header of a ChannelMessage or Close datagram.
namespace qln::output::idn {

inline constexpr std::uint8_t kChannels = 64;

namespace chunk_type {
inline constexpr std::uint8_t kVoid = 0x00;
inline constexpr std::uint8_t kWave = 0x01;
// A frame's samples whole in this message.
inline constexpr std::uint8_t kFrame = 0x02;
// A frame's first part; the rest follows in sequel messages, which carry
// samples only, and the last of which has its `configurationOrLast` set.
inline constexpr std::uint8_t kFrameFirst = 0x03;
inline constexpr std::uint8_t kFrameSequel = 0xC0;
}  // namespace chunk_type

struct ChannelMessageHeader {
  static constexpr std::size_t kSize = 8;

  // From this header's first byte to the message's last.
  std::uint16_t totalSize = kSize;
  std::uint8_t channelId = 0;
  // A channel configuration follows this header; on a sequel, the frame's
  // last part.
  bool configurationOrLast = false;
  std::uint8_t chunkType = chunk_type::kVoid;
  // When the chunk is to be shown, in microseconds; it wraps.
  std::uint32_t timestamp = 0;

  bool operator==(const ChannelMessageHeader &) const = default;
};

// Refuses a content ID without the channel message bit and a total size
// shorter than the header.
Expected<ChannelMessageHeader> ParseChannelMessageHeader(ByteReader &reader) noexcept;
bool WriteChannelMessageHeader(ByteWriter &writer, const ChannelMessageHeader &header) noexcept;

}  // namespace qln::output::idn
