// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "common/ByteCursor.h"
#include "output/idn/ChannelConfiguration.h"
#include "output/idn/ChannelMessageHeader.h"
#include "output/idn/FrameChunkHeader.h"

// A datagram of one channel message that carries a chunk of samples after
// its chunk header: a whole frame, a frame's first part, or a piece of a
// wave; the channel's configuration ahead of the chunk when given.
namespace qln::output::idn {

struct ChunkMessage {
  std::uint8_t channelId = 0;
  std::uint8_t chunkType = chunk_type::kFrame;
  const ChannelConfiguration *configuration = nullptr;
  FrameChunkHeader chunk{};
  std::uint32_t timestamp = 0;
  // Samples as the configuration's layout writes them.
  std::span<const std::uint8_t> samples{};
};

// The bytes of such a datagram before its samples.
std::size_t ChunkOverhead(const ChannelConfiguration *configuration) noexcept;

// False when the datagram does not fit `writer`'s room.
bool WriteChunkDatagram(ByteWriter &writer, std::uint16_t sequence, const ChunkMessage &message) noexcept;

}  // namespace qln::output::idn
