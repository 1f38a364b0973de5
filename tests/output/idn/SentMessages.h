// SPDX-License-Identifier: MIT
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "LoopbackDatagrams.h"
#include "output/idn/ChannelConfiguration.h"
#include "output/idn/ChannelMessageHeader.h"
#include "output/idn/FrameChunkHeader.h"
#include "output/idn/HelloHeader.h"

namespace qln::output::idn::test {

// A datagram a player sent, read back as a receiver reads it.
struct SentMessage {
  Clock::TimePoint at;
  PacketHeader packet;
  bool hasMessage = false;
  ChannelMessageHeader message{};
  // A configuration that closes the channel.
  bool closesChannel = false;
  bool hasChunk = false;
  FrameChunkHeader chunk{};
};

// Gives one entry per datagram in sending order, so an index here is also the index in `sent`.
inline std::vector<SentMessage> SentMessages(const std::vector<LoopbackDatagrams::Sent> &sent) {
  std::vector<SentMessage> messages;
  for (const auto &datagram : sent) {
    ByteReader reader(datagram.bytes);
    // The packet header is dereferenced unchecked: each datagram must start with one that parses.
    // The later parses continue from the same reader, so their order must follow the bytes.
    SentMessage message{.at = datagram.at, .packet = *ParsePacketHeader(reader)};
    if (const auto header = ParseChannelMessageHeader(reader)) {
      message.hasMessage = true;
      message.message = *header;
      // A sequel with this flag set is not taken to carry a configuration. Otherwise the
      // configuration must be read before the chunk header, which follows it.
      if (header->configurationOrLast && header->chunkType != chunk_type::kFrameSequel) {
        const auto configuration = ParseChannelConfiguration(reader);
        message.closesChannel = configuration && (configuration->flags & configuration_flags::kClose) != 0;
      }
      // Sequels leave hasChunk false, so a frame sent in pieces is timed by its first chunk alone.
      if (header->chunkType == chunk_type::kFrame || header->chunkType == chunk_type::kFrameFirst ||
          header->chunkType == chunk_type::kWave) {
        message.hasChunk = true;
        message.chunk = *ParseFrameChunkHeader(reader);
      }
    }
    messages.push_back(message);
  }
  return messages;
}

// Where the samples sent end, in the sender's microseconds.
inline std::uint32_t EndOfSamples(const std::vector<SentMessage> &messages) {
  std::uint32_t end = 0;
  for (const SentMessage &m : messages) {
    if (m.hasChunk) {
      // Taking the maximum makes order irrelevant: 1000 + 500 and 1500 + 500 give 2000 either way
      // round. Without chunks the result is 0. The sum is 32 bits wide, so timestamps must not
      // wrap within the list.
      end = std::max(end, m.message.timestamp + m.chunk.duration);
    }
  }
  return end;
}

inline bool IsRealtime(const SentMessage &m) {
  return m.packet.command == Command::ChannelMessage || m.packet.command == Command::Close;
}

}  // namespace qln::output::idn::test
