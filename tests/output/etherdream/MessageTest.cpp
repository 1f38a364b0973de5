// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "MessageBytes.h"
#include "output/etherdream/BeginCommand.h"
#include "output/etherdream/DacBroadcast.h"
#include "output/etherdream/DacPoint.h"
#include "output/etherdream/DacReply.h"
#include "output/etherdream/DacStatus.h"
#include "output/etherdream/DataHeader.h"
#include "output/etherdream/RateCommand.h"
#include "output/etherdream/SimpleCommand.h"

namespace qln::output::etherdream {
namespace {

using test::MessageBytes;
using test::StatusBytes;

// Parses `bytes` whole as a T, and writes T back to the same bytes: every
// message is checked both ways against one byte array.
template <typename T>
void ExpectBothWays(const std::vector<std::uint8_t> &bytes, const T &message) {
  ByteReader reader{std::span<const std::uint8_t>(bytes)};
  const Expected<T> parsed = T::Parse(reader);
  ASSERT_TRUE(parsed.has_value());
  EXPECT_EQ(*parsed, message);
  EXPECT_TRUE(reader.AtEnd());

  std::vector<std::uint8_t> written(bytes.size());
  ByteWriter writer{std::span<std::uint8_t>(written)};
  ASSERT_TRUE(message.Write(writer));
  EXPECT_EQ(written, bytes);
  EXPECT_TRUE(writer.AtEnd());
}

// Every byte short of the whole message is refused, and one byte too
// little room writes nothing.
template <typename T>
void ExpectCutShortRefused(const std::vector<std::uint8_t> &bytes, const T &message) {
  for (std::size_t length = 0; length < bytes.size(); ++length) {
    ByteReader reader{std::span<const std::uint8_t>(bytes).first(length)};
    EXPECT_FALSE(T::Parse(reader).has_value()) << length << " bytes";
  }
  std::vector<std::uint8_t> room(bytes.size() - 1, 0xAB);
  ByteWriter writer{std::span<std::uint8_t>(room)};
  EXPECT_FALSE(message.Write(writer));
  EXPECT_EQ(writer.Position(), 0u);
  EXPECT_EQ(room, std::vector<std::uint8_t>(bytes.size() - 1, 0xAB));
}

const DacStatus kPlaying{.protocol = 1,
                         .lightEngine = LightEngineState::Ready,
                         .playback = PlaybackState::Playing,
                         .source = Source::Network,
                         .lightEngineFlags = 0x0201,
                         .playbackFlags = kShutterOpen,
                         .sourceFlags = 0x0403,
                         .bufferFullness = 1799,
                         .pointRate = 30000,
                         .pointCount = 0x01020304};

std::vector<std::uint8_t> PlayingBytes() {
  return MessageBytes()
      .Bytes({1, 0, 2, 0})
      .Bytes({0x01, 0x02})
      .Bytes({0x01, 0x00})
      .Bytes({0x03, 0x04})
      .Bytes({0x07, 0x07})
      .Bytes({0x30, 0x75, 0x00, 0x00})
      .Bytes({0x04, 0x03, 0x02, 0x01});
}

TEST(DacStatusMessage, TwentyBytesBothWays) {
  ExpectBothWays(PlayingBytes(), kPlaying);
  ExpectCutShortRefused(PlayingBytes(), kPlaying);
}

TEST(DacStatusMessage, EveryStateThereIsParses) {
  for (std::uint8_t light = 0; light <= 3; ++light) {
    for (std::uint8_t playback = 0; playback <= 2; ++playback) {
      for (std::uint8_t source = 0; source <= 2; ++source) {
        const std::vector<std::uint8_t> bytes = StatusBytes(light, playback, source);
        ByteReader reader{std::span<const std::uint8_t>(bytes)};
        const Expected<DacStatus> status = DacStatus::Parse(reader);
        ASSERT_TRUE(status.has_value());
        EXPECT_EQ(static_cast<std::uint8_t>(status->lightEngine), light);
        EXPECT_EQ(static_cast<std::uint8_t>(status->playback), playback);
        EXPECT_EQ(static_cast<std::uint8_t>(status->source), source);
      }
    }
  }
}

TEST(DacStatusMessage, StatesThereAreNotAreRefused) {
  struct Case {
    const char *name;
    std::uint8_t lightEngine, playback, source;
  };
  for (const Case &c : {Case{"light engine 4", 4, 0, 0}, Case{"light engine 255", 255, 0, 0},
                        Case{"playback 3", 0, 3, 0}, Case{"source 3", 0, 0, 3}}) {
    const std::vector<std::uint8_t> bytes = StatusBytes(c.lightEngine, c.playback, c.source);
    ByteReader reader{std::span<const std::uint8_t>(bytes)};
    EXPECT_FALSE(DacStatus::Parse(reader).has_value()) << c.name;
  }
}

TEST(DacBroadcastMessage, ThirtySixBytesBothWays) {
  const std::vector<std::uint8_t> bytes = MessageBytes()
                                              .Bytes({0x00, 0x04, 0xA3, 0x87, 0x1C, 0x2B})
                                              .Bytes({0x02, 0x00})
                                              .Bytes({0x03, 0x00})
                                              .Bytes({0x07, 0x07})
                                              .Bytes({0xA0, 0x86, 0x01, 0x00})
                                              .Append(PlayingBytes());
  const DacBroadcast broadcast{.macAddress = {0x00, 0x04, 0xA3, 0x87, 0x1C, 0x2B},
                               .hardwareRevision = 2,
                               .softwareRevision = 3,
                               .bufferCapacity = 1799,
                               .maxPointRate = 100000,
                               .status = kPlaying};
  ASSERT_EQ(bytes.size(), DacBroadcast::kSize);
  ExpectBothWays(bytes, broadcast);
  ExpectCutShortRefused(bytes, broadcast);
}

TEST(DacBroadcastMessage, AnImpossibleStatusIsRefused) {
  const std::vector<std::uint8_t> bytes =
      MessageBytes().Append(std::vector<std::uint8_t>(16, 0)).Append(StatusBytes(0, 7, 0));
  ByteReader reader{std::span<const std::uint8_t>(bytes)};
  EXPECT_FALSE(DacBroadcast::Parse(reader).has_value());
}

TEST(DacReplyMessage, EachResponseBothWays) {
  struct Case {
    std::uint8_t byte;
    Response response;
  };
  for (const Case &c : {Case{'a', Response::Ack}, Case{'F', Response::Full}, Case{'I', Response::Invalid},
                        Case{'!', Response::StopCondition}}) {
    SCOPED_TRACE(static_cast<char>(c.byte));
    const std::vector<std::uint8_t> bytes = MessageBytes().U8(c.byte).U8('d').Append(PlayingBytes());
    const DacReply reply{.response = c.response, .command = 'd', .status = kPlaying};
    ExpectBothWays(bytes, reply);
    ExpectCutShortRefused(bytes, reply);
  }
}

TEST(DacReplyMessage, UnknownResponsesAndStatesAreRefused) {
  struct Case {
    const char *name;
    std::vector<std::uint8_t> bytes;
  };
  const std::vector<Case> cases = {
      {"response 'A'", MessageBytes().U8('A').U8('p').Append(StatusBytes(0, 0, 0))},
      {"response 0", MessageBytes().U8(0).U8('p').Append(StatusBytes(0, 0, 0))},
      {"playback state 9", MessageBytes().U8('a').U8('p').Append(StatusBytes(0, 9, 0))},
  };
  for (const Case &c : cases) {
    ByteReader reader{std::span<const std::uint8_t>(c.bytes)};
    EXPECT_FALSE(DacReply::Parse(reader).has_value()) << c.name;
  }
}

TEST(CommandMessages, SimpleCommandsAreTheirByte) {
  for (const std::uint8_t byte : std::vector<std::uint8_t>{'p', 's', 'c', '?', 0x00, 0xFF}) {
    ExpectBothWays(std::vector<std::uint8_t>{byte}, SimpleCommand{byte});
  }
  for (const std::uint8_t other : std::vector<std::uint8_t>{'b', 'q', 'd', 'x', 0x01}) {
    const std::vector<std::uint8_t> bytes{other};
    ByteReader reader{std::span<const std::uint8_t>(bytes)};
    EXPECT_FALSE(SimpleCommand::Parse(reader).has_value()) << int{other};
    EXPECT_EQ(reader.Position(), 0u);
  }
}

TEST(CommandMessages, BeginBothWays) {
  const std::vector<std::uint8_t> bytes = MessageBytes().U8('b').Bytes({0x34, 0x12}).Bytes({0xA0, 0x86, 0x01, 0x00});
  const BeginCommand begin{.lowWaterMark = 0x1234, .pointRate = 100000};
  ExpectBothWays(bytes, begin);
  ExpectCutShortRefused(bytes, begin);
}

TEST(CommandMessages, QueueRateChangeBothWays) {
  const std::vector<std::uint8_t> bytes = MessageBytes().U8('q').Bytes({0x30, 0x75, 0x00, 0x00});
  const RateCommand rate{.pointRate = 30000};
  ExpectBothWays(bytes, rate);
  ExpectCutShortRefused(bytes, rate);
}

TEST(CommandMessages, DataHeadAndPointsBothWays) {
  const std::vector<std::uint8_t> head = MessageBytes().U8('d').Bytes({0x02, 0x01});
  ExpectBothWays(head, DataHeader{.count = 0x0102});
  ExpectCutShortRefused(head, DataHeader{.count = 0x0102});
  EXPECT_EQ(DataHeader{.count = 0x0102}.CommandSize(), 3u + 0x0102u * 18u);

  const std::vector<std::uint8_t> point = MessageBytes()
                                              .Bytes({0x00, 0x80})   // control: rate change
                                              .Bytes({0x00, 0x80})   // x = -32768
                                              .Bytes({0xFF, 0x7F})   // y = 32767
                                              .Bytes({0xFF, 0xFF})   // r
                                              .Bytes({0x00, 0x01})   // g
                                              .Bytes({0x02, 0x00})   // b
                                              .Bytes({0x03, 0x04})   // i
                                              .Bytes({0x05, 0x06})   // u1
                                              .Bytes({0x07, 0x08});  // u2
  const DacPoint expected{.control = DacPoint::kRateChange,
                          .x = -32768,
                          .y = 32767,
                          .r = 0xFFFF,
                          .g = 0x0100,
                          .b = 2,
                          .i = 0x0403,
                          .u1 = 0x0605,
                          .u2 = 0x0807};
  ExpectBothWays(point, expected);
  ExpectCutShortRefused(point, expected);
}

TEST(CommandMessages, CommandBytesOfOtherKindsAreRefused) {
  const std::vector<std::uint8_t> bytes(8, 'p');
  ByteReader reader{std::span<const std::uint8_t>(bytes)};
  EXPECT_FALSE(BeginCommand::Parse(reader).has_value());
  EXPECT_FALSE(RateCommand::Parse(reader).has_value());
  EXPECT_FALSE(DataHeader::Parse(reader).has_value());
  EXPECT_EQ(reader.Position(), 0u);
}

TEST(DacPointConversion, OutputPointsKeepEveryField) {
  const OutputPoint point{.x = -5, .y = 7, .r = 1, .g = 2, .b = 3, .intensity = 4};
  const DacPoint dac = DacPoint::From(point);
  EXPECT_EQ(dac.control, 0);
  EXPECT_EQ(dac.Output(), point);
}

}  // namespace
}  // namespace qln::output::etherdream
