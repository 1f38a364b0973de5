// SPDX-License-Identifier: MIT
#include "output/idn/ChunkMessage.h"

#include "output/idn/HelloHeader.h"
#include "output/idn/WireFields.h"

namespace qln::output::idn {

std::size_t ChunkOverhead(const ChannelConfiguration *configuration) noexcept {
  return PacketHeader::kSize + ChannelMessageHeader::kSize +
         (configuration != nullptr ? configuration->WireSize() : 0) + FrameChunkHeader::kSize;
}

bool WriteChunkDatagram(ByteWriter &writer, std::uint16_t sequence, const ChunkMessage &message) noexcept {
  const std::size_t size = ChunkOverhead(message.configuration) - PacketHeader::kSize + message.samples.size();
  if (size > 0xFFFF) {
    return false;
  }
  const ChannelMessageHeader header{.totalSize = static_cast<std::uint16_t>(size),
                                    .channelId = message.channelId,
                                    .configurationOrLast = message.configuration != nullptr,
                                    .chunkType = message.chunkType,
                                    .timestamp = message.timestamp};
  return WritePacketHeader(writer, {.command = Command::ChannelMessage, .sequence = sequence}) &&
         WriteChannelMessageHeader(writer, header) &&
         (message.configuration == nullptr || WriteChannelConfiguration(writer, *message.configuration)) &&
         WriteFrameChunkHeader(writer, message.chunk) && WriteBytes(writer, message.samples);
}

}  // namespace qln::output::idn
