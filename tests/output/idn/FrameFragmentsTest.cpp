// SPDX-License-Identifier: MIT
// A frame as its datagrams: whole when it fits, else first and sequels,
// every one within the datagram limit, the samples whole when joined.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "output/idn/ChannelMessageHeader.h"
#include "output/idn/FrameFragments.h"
#include "output/idn/HelloHeader.h"

namespace qln::output::idn {
namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::size_t kOverheadWithoutConfiguration =
    PacketHeader::kSize + ChannelMessageHeader::kSize + FrameChunkHeader::kSize;
constexpr std::size_t kSequelRoom = kMaxDatagram - PacketHeader::kSize - ChannelMessageHeader::kSize;

struct Sent {
  PacketHeader packet;
  ChannelMessageHeader message;
  bool hasConfiguration = false;
  FrameChunkHeader chunk;
  Bytes samples;
  std::size_t length = 0;
};

std::vector<Sent> SendAll(const FrameMessage &frame, std::uint16_t firstSequence) {
  std::vector<Sent> sent;
  FrameFragments fragments(frame);
  std::array<std::uint8_t, 2 * kMaxDatagram> room{};
  auto sequence = firstSequence;
  while (!fragments.Done()) {
    const std::size_t length = fragments.WriteNext(room, sequence++);
    EXPECT_GT(length, 0u);
    if (length == 0) {
      break;
    }
    Sent one;
    one.length = length;
    ByteReader reader{std::span<const std::uint8_t>(room).first(length)};
    one.packet = *ParsePacketHeader(reader);
    one.message = *ParseChannelMessageHeader(reader);
    if (one.message.chunkType != chunk_type::kFrameSequel) {
      one.hasConfiguration = one.message.configurationOrLast;
      if (one.hasConfiguration) {
        EXPECT_TRUE(ParseChannelConfiguration(reader));
      }
      one.chunk = *ParseFrameChunkHeader(reader);
    }
    const auto rest = reader.Take(reader.Remaining());
    one.samples.assign(rest.begin(), rest.end());
    sent.push_back(one);
  }
  return sent;
}

Bytes Samples(std::size_t count) {
  Bytes samples(count);
  for (std::size_t i = 0; i < count; ++i) {
    samples[i] = static_cast<std::uint8_t>(i * 7 + i / 251);
  }
  return samples;
}

TEST(FrameFragments, EachFrameGoesOutInTheDatagramsItNeeds) {
  ChannelConfiguration configuration;
  configuration.tagCount = 8;
  const std::size_t firstRoom = kMaxDatagram - kOverheadWithoutConfiguration;
  const std::size_t firstRoomConfigured = firstRoom - configuration.WireSize();
  const struct {
    std::size_t samples;
    bool configured;
    std::size_t datagrams;
  } cases[] = {
      {0, false, 1},
      {7, true, 1},
      {firstRoom, false, 1},
      {firstRoom + 1, false, 2},
      {firstRoomConfigured, true, 1},
      {firstRoomConfigured + 1, true, 2},
      {firstRoom + kSequelRoom, false, 2},
      {firstRoom + kSequelRoom + 1, false, 3},
      {7 * 3000, true, 15},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << c.samples << " sample bytes, configured " << c.configured);
    const Bytes samples = Samples(c.samples);
    const FrameMessage frame{.channelId = 2,
                             .configuration = c.configured ? &configuration : nullptr,
                             .chunk = {.duration = 12345},
                             .timestamp = 0xFFFFFFFE,
                             .samples = samples};
    const std::vector<Sent> sent = SendAll(frame, 0xFFFF);
    ASSERT_EQ(sent.size(), c.datagrams);

    Bytes joined;
    for (std::size_t i = 0; i < sent.size(); ++i) {
      const Sent &one = sent[i];
      const bool first = i == 0;
      const bool last = i + 1 == sent.size();
      EXPECT_LE(one.length, kMaxDatagram);
      EXPECT_EQ(one.packet.command, Command::ChannelMessage);
      EXPECT_EQ(one.packet.sequence, static_cast<std::uint16_t>(0xFFFF + i));
      EXPECT_EQ(one.message.totalSize, one.length - PacketHeader::kSize);
      EXPECT_EQ(one.message.channelId, 2);
      EXPECT_EQ(one.message.timestamp, static_cast<std::uint32_t>(0xFFFFFFFE + i));
      if (first) {
        EXPECT_EQ(one.message.chunkType, last ? chunk_type::kFrame : chunk_type::kFrameFirst);
        EXPECT_EQ(one.hasConfiguration, c.configured);
        EXPECT_EQ(one.chunk.duration, 12345u);
      } else {
        EXPECT_EQ(one.message.chunkType, chunk_type::kFrameSequel);
        EXPECT_EQ(one.message.configurationOrLast, last);
      }
      if (!last) {
        EXPECT_EQ(one.length, kMaxDatagram) << "every datagram but the last is full";
      }
      joined.insert(joined.end(), one.samples.begin(), one.samples.end());
    }
    EXPECT_EQ(joined, samples);
  }
}

TEST(FrameFragments, NothingIsWrittenIntoRoomTooSmallForTheHeaders) {
  const Bytes samples = Samples(10);
  FrameFragments fragments({.samples = samples});
  std::array<std::uint8_t, kOverheadWithoutConfiguration - 1> room{};
  EXPECT_EQ(fragments.WriteNext(room, 0), 0u);
  EXPECT_FALSE(fragments.Done());
}

}  // namespace
}  // namespace qln::output::idn
