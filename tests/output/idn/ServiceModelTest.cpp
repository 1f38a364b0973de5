// SPDX-License-Identifier: MIT
// The unit the emulator plays: its answers, the frames it rebuilds, and
// what it does with what it cannot take.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "FrameDatagrams.h"
#include "RecordingSink.h"
#include "WrittenBytes.h"
#include "output/idn/Acknowledge.h"
#include "output/idn/ChannelClose.h"
#include "output/idn/ChannelMessageHeader.h"
#include "output/idn/Ping.h"
#include "output/idn/ServiceModel.h"

namespace qln::output::idn {
namespace {

using namespace std::chrono_literals;
using test::FrameDatagrams;
using test::FrameToSend;
using test::PointConfiguration;
using test::Points;
using test::RecordingSink;
using test::WaveConfiguration;
using test::WaveDatagram;
using test::Written;
using Bytes = std::vector<std::uint8_t>;

ScanResponse Unit() { return {.unitId = {0x05, 0x01, 0xAA, 0xBB, 0xCC, 0xDD}, .name = FixedName::Of("Model unit")}; }

ServiceMapResponse Services() {
  ServiceMapResponse map;
  map.AddService({.serviceId = 1, .serviceType = 0x04, .name = FixedName::Of("UART")});
  map.AddService({.serviceId = 3, .serviceType = kLaserProjectorService, .name = FixedName::Of("Projector")});
  return map;
}

class ServiceModelTest : public testing::Test {
 public:
  // The answer to `datagram`, empty for none.
  Bytes Send(const Bytes &datagram) {
    std::array<std::uint8_t, kMaxDatagram> reply{};
    const std::size_t length = model.Receive(datagram, now, reply);
    return {reply.begin(), reply.begin() + static_cast<std::ptrdiff_t>(length)};
  }
  void SendFrame(const FrameToSend &frame) {
    for (const Bytes &datagram : FrameDatagrams(frame, sequence)) {
      EXPECT_TRUE(Send(datagram).empty());
    }
  }
  void SendWave(const FrameToSend &wave) { EXPECT_TRUE(Send(WaveDatagram(wave, sequence)).empty()); }
  void SendClose(std::uint8_t channelId, std::uint32_t timestamp) {
    Send(Written([&](ByteWriter &w) {
      return WritePacketHeader(w, {.command = Command::ChannelMessage, .sequence = sequence++}) &&
             WriteChannelClose(w, channelId, timestamp);
    }));
  }

  RecordingSink sink;
  ServiceModel model{Unit(), Services(), sink};
  ChannelConfiguration configuration = PointConfiguration();
  Clock::TimePoint now = Clock::TimePoint{} + 5s;
  std::uint16_t sequence = 100;
};

TEST_F(ServiceModelTest, AnswersAScanWithItsIdentityKeepingSequenceAndGroup) {
  const Bytes answer = Send({0x10, 0x03, 0xBE, 0xEF});
  ByteReader reader(answer);
  const auto header = ParsePacketHeader(reader);
  ASSERT_TRUE(header);
  EXPECT_EQ(*header, (PacketHeader{.command = Command::ScanResponse, .flags = 0x03, .sequence = 0xBEEF}));
  const auto response = ParseScanResponse(reader);
  ASSERT_TRUE(response);
  EXPECT_EQ(*response, Unit());
}

TEST_F(ServiceModelTest, AnswersTheServiceMapAndPings) {
  const Bytes map = Send({0x12, 0x00, 0x00, 0x07});
  ByteReader reader(map);
  ASSERT_EQ(ParsePacketHeader(reader)->command, Command::ServiceMapResponse);
  const auto parsed = ParseServiceMapResponse(reader);
  ASSERT_TRUE(parsed);
  ASSERT_EQ(parsed->Services().size(), 2u);
  EXPECT_EQ(parsed->Services()[1].name.View(), "Projector");

  EXPECT_EQ(Send({0x08, 0x00, 0x00, 0x09, 1, 2, 3}), (Bytes{0x09, 0x00, 0x00, 0x09, 1, 2, 3}));
}

TEST_F(ServiceModelTest, RebuildsAConfiguredFrameWithItsDurationTimestampAndArrival) {
  SendFrame({.points = Points(40), .duration = 1333, .timestamp = 77, .configuration = &configuration});
  ASSERT_EQ(sink.frames.size(), 1u);
  const auto &frame = sink.frames[0];
  EXPECT_EQ(frame.points, Points(40));
  EXPECT_EQ(frame.duration, 1333u);
  EXPECT_EQ(frame.timestamp, 77u);
  EXPECT_EQ(frame.arrived, now);
  EXPECT_EQ(frame.serviceId, 3) << "service 0 is the default laser projector";
  EXPECT_FALSE(frame.once);
  EXPECT_EQ(model.StateOf(0), ChannelState::Open);

  SendFrame({.points = Points(5, 1), .chunkFlags = frame_flags::kOnce});
  ASSERT_EQ(sink.frames.size(), 2u);
  EXPECT_EQ(sink.frames[1].points, Points(5, 1)) << "later frames keep the configuration";
  EXPECT_TRUE(sink.frames[1].once);
  EXPECT_EQ(model.Counts().frames, 2u);
}

TEST_F(ServiceModelTest, AFrameInManyDatagramsArrivesWhole) {
  const std::vector<OutputPoint> points = Points(3000);
  const auto datagrams = FrameDatagrams({.points = points, .configuration = &configuration, .channelId = 9}, sequence);
  ASSERT_GT(datagrams.size(), 10u);
  for (std::size_t i = 0; i < datagrams.size(); ++i) {
    EXPECT_TRUE(Send(datagrams[i]).empty());
    EXPECT_EQ(sink.frames.size(), i + 1 == datagrams.size() ? 1u : 0u);
  }
  ASSERT_EQ(sink.frames.size(), 1u);
  EXPECT_EQ(sink.frames[0].points, points);
  EXPECT_EQ(sink.frames[0].channelId, 9);
}

TEST_F(ServiceModelTest, AFrameThatLostADatagramIsDroppedAndTheNextShown) {
  SendFrame({.points = Points(2), .configuration = &configuration});
  auto datagrams = FrameDatagrams({.points = Points(1000)}, sequence);
  ASSERT_GE(datagrams.size(), 3u);
  datagrams.erase(datagrams.begin() + 1);
  for (const Bytes &datagram : datagrams) {
    Send(datagram);
  }
  EXPECT_EQ(sink.frames.size(), 1u);
  EXPECT_GT(model.Counts().ignored, 0u);
  SendFrame({.points = Points(1000, 2)});
  ASSERT_EQ(sink.frames.size(), 2u);
  EXPECT_EQ(sink.frames[1].points, Points(1000, 2));
}

TEST_F(ServiceModelTest, AFrameCutShortByANewOneGivesWayToIt) {
  SendFrame({.points = Points(2), .configuration = &configuration});
  auto cut = FrameDatagrams({.points = Points(1000)}, sequence);
  Send(cut[0]);
  SendFrame({.points = Points(3, 4)});
  ASSERT_EQ(sink.frames.size(), 2u);
  EXPECT_EQ(sink.frames[1].points, Points(3, 4));
  EXPECT_EQ(model.Counts().ignored, 1u);
}

TEST_F(ServiceModelTest, FramesOnAChannelNeverConfiguredAreIgnored) {
  SendFrame({.points = Points(10)});
  EXPECT_TRUE(sink.frames.empty());
  EXPECT_EQ(model.Counts().ignored, 1u);
  EXPECT_EQ(model.Counts().malformed, 0u);
}

TEST_F(ServiceModelTest, ConfigurationsItCannotServeAreIgnored) {
  ChannelConfiguration uart = PointConfiguration(1);
  ChannelConfiguration missing = PointConfiguration(9);
  ChannelConfiguration effects = PointConfiguration();
  effects.serviceMode = 0x04;
  ChannelConfiguration unrouted = PointConfiguration();
  unrouted.flags = 0;
  for (const ChannelConfiguration *c : {&uart, &missing, &effects, &unrouted}) {
    SendFrame({.points = Points(10), .configuration = c});
  }
  EXPECT_TRUE(sink.frames.empty());
  // The unrouted configuration and then its frame, both on a closed channel.
  EXPECT_EQ(model.Counts().ignored, 5u);
  EXPECT_EQ(model.StateOf(0), ChannelState::Closed);
}

TEST_F(ServiceModelTest, AChunkForAnotherConfigurationIsNotShown) {
  ChannelConfiguration matched = PointConfiguration();
  matched.flags |= 0x10;
  SendFrame({.points = Points(2), .configuration = &matched, .chunkFlags = 0x10});
  SendFrame({.points = Points(2), .chunkFlags = 0x20});
  SendFrame({.points = Points(2), .chunkFlags = 0x10});
  EXPECT_EQ(sink.frames.size(), 2u);
  EXPECT_EQ(model.Counts().ignored, 1u);
}

TEST_F(ServiceModelTest, TheCloseFlagEndsTheChannelAndNothingMoreIsShown) {
  SendFrame({.points = Points(4), .configuration = &configuration, .channelId = 2});
  const Bytes close = Written([&](ByteWriter &w) {
    return WritePacketHeader(w, {.command = Command::ChannelMessage, .sequence = sequence++}) &&
           WriteChannelClose(w, 2, 99);
  });
  now += 1ms;
  EXPECT_TRUE(Send(close).empty());
  ASSERT_EQ(sink.closes.size(), 1u);
  EXPECT_EQ(sink.closes[0].channelId, 2);
  EXPECT_EQ(sink.closes[0].at, now);
  EXPECT_EQ(model.StateOf(2), ChannelState::Closed);
  SendFrame({.points = Points(4), .channelId = 2});
  EXPECT_EQ(sink.frames.size(), 1u);
}

TEST_F(ServiceModelTest, AnEmptyCloseEndsTheSessionsOpenChannels) {
  SendFrame({.points = Points(4), .configuration = &configuration, .channelId = 0});
  SendFrame({.points = Points(4), .configuration = &configuration, .channelId = 5});
  EXPECT_TRUE(Send({0x44, 0x00, 0x00, 0x01}).empty());
  EXPECT_EQ(sink.closes.size(), 2u);
  EXPECT_EQ(model.Counts().closes, 2u);
  EXPECT_EQ(model.StateOf(5), ChannelState::Closed);
}

Acknowledge AckOf(const Bytes &answer) {
  ByteReader reader(answer);
  const auto header = ParsePacketHeader(reader);
  EXPECT_TRUE(header && header->command == Command::Acknowledge);
  const auto ack = ParseAcknowledge(reader);
  EXPECT_TRUE(ack);
  return ack ? *ack : Acknowledge{.result = 0xFF};
}

TEST_F(ServiceModelTest, AcknowledgesOnlyWhatAsksForIt) {
  auto datagrams = FrameDatagrams({.points = Points(3), .configuration = &configuration}, sequence);
  datagrams[0][0] = static_cast<std::uint8_t>(Command::ChannelMessageAckRequest);
  EXPECT_EQ(AckOf(Send(datagrams[0])).result, ack_result::kTaken);
  EXPECT_EQ(sink.frames.size(), 1u);

  Bytes broken = datagrams[0];
  broken.resize(PacketHeader::kSize + 3);
  EXPECT_EQ(AckOf(Send(broken)).result, ack_result::kBadPayload);

  EXPECT_EQ(AckOf(Send({0x45, 0x00, 0x00, 0x02})).result, ack_result::kTaken) << "closes the open channel";
  EXPECT_EQ(AckOf(Send({0x45, 0x00, 0x00, 0x03})).result, ack_result::kNotConnected);
}

TEST_F(ServiceModelTest, MalformedDatagramsAreCountedAndNeverAnswered) {
  // Channel 0 open, so that what follows reaches the chunk's parsing.
  SendFrame({.points = Points(2), .configuration = &configuration});
  const Bytes precisionFirst = {0x40, 0, 0, 1,    0x00, 0x14, 0xC0, 0x02, 0, 0, 0, 0,   0x01,
                                0x01, 0, 2, 0x40, 0x10, 0x42, 0x00, 0,    0, 0, 0, 0x12};
  const struct {
    const char *why;
    Bytes datagram;
  } cases[] = {
      {"empty", {}},
      {"cut inside the packet header", {0x40, 0x00, 0x00}},
      {"no channel message bit", {0x40, 0, 0, 1, 0x00, 0x08, 0x40, 0x00, 0, 0, 0, 0}},
      {"total size beyond the datagram", {0x40, 0, 0, 1, 0x00, 0x10, 0x80, 0x02, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"configuration cut", {0x40, 0, 0, 1, 0x00, 0x0E, 0xC0, 0x02, 0, 0, 0, 0, 0x02, 0x01, 0, 2, 0x42, 0x00}},
      {"precision with nothing before it", precisionFirst},
      {"chunk header cut", {0x40, 0, 0, 1, 0x00, 0x0A, 0x80, 0x02, 0, 0, 0, 0, 0x00, 0x00}},
      {"samples not a whole number", {0x40, 0, 0, 1, 0x00, 0x0F, 0x80, 0x02, 0, 0, 0, 0, 0, 0, 0, 1, 1, 2, 3}},
  };
  std::uint64_t malformed = model.Counts().malformed;
  for (const auto &c : cases) {
    EXPECT_TRUE(Send(c.datagram).empty()) << c.why;
    EXPECT_EQ(model.Counts().malformed, ++malformed) << c.why;
  }
  EXPECT_EQ(sink.frames.size(), 1u);
}

TEST_F(ServiceModelTest, UnknownCommandsAndOtherChunkTypesAreIgnored) {
  EXPECT_TRUE(Send({0x7E, 0x00, 0x00, 0x00}).empty());
  EXPECT_TRUE(Send({0x11, 0x00, 0x00, 0x00}).empty()) << "a scan response is no request";
  SendFrame({.points = Points(2), .configuration = &configuration});
  EXPECT_TRUE(Send({0x40, 0, 0, 1, 0x00, 0x0C, 0x80, 0x01, 0, 0, 0, 0, 0, 0, 0, 0}).empty()) << "a wave on frames";
  EXPECT_EQ(model.Counts().ignored, 3u);
  EXPECT_EQ(model.Counts().malformed, 0u);
  EXPECT_TRUE(Send({0x40, 0x00, 0x00, 0x05}).empty()) << "a keep-alive";
  EXPECT_EQ(model.Counts().ignored, 3u);
}

// A sender's mistakes, each noted once, as it happens, with what it was;
// and what the unit does with what it cannot show.
struct FaultCase {
  const char *name;
  void (*send)(ServiceModelTest &);
  StreamFault fault;
  std::size_t framesShown;
};

void PrintTo(const FaultCase &row, std::ostream *out) { *out << row.name; }

class ServiceModelFaultTest : public ServiceModelTest, public testing::WithParamInterface<FaultCase> {};

TEST_P(ServiceModelFaultTest, IsNotedOnceAsItHappens) {
  const FaultCase &c = GetParam();
  c.send(*this);
  ASSERT_EQ(sink.faults.size(), 1u);
  const StreamFault &fault = sink.faults[0];
  EXPECT_EQ(fault.kind, c.fault.kind);
  EXPECT_EQ(fault.at, now);
  EXPECT_EQ(fault.channelId, c.fault.channelId);
  EXPECT_EQ(fault.expected, c.fault.expected);
  EXPECT_EQ(fault.got, c.fault.got);
  EXPECT_EQ(sink.frames.size(), c.framesShown);
}

ChannelConfiguration NoColourConfiguration() {
  ChannelConfiguration positions;
  for (std::uint16_t t : {tag::kX, tag::kPrecision, tag::kY, tag::kPrecision}) {
    positions.tags[positions.tagCount++] = t;
  }
  return positions;
}

const FaultCase kFaultCases[] = {
    {"AFrameOfOneSample",
     [](ServiceModelTest &t) { t.SendFrame({.points = Points(1), .configuration = &t.configuration}); },
     {.kind = Fault::ShortFrame, .expected = 2, .got = 1},
     0},
    {"AFrameThatTakesNoTime",
     [](ServiceModelTest &t) { t.SendFrame({.points = Points(5), .duration = 0, .configuration = &t.configuration}); },
     {.kind = Fault::ZeroDuration, .got = 5},
     0},
    {"AWaveChunkShorterThanAUnitTakes",
     [](ServiceModelTest &t) {
       const ChannelConfiguration wave = WaveConfiguration();
       t.SendWave({.points = Points(3), .duration = 150, .configuration = &wave});
     },
     {.kind = Fault::ShortWave, .expected = 200, .got = 150},
     0},
    {"AConfigurationWithoutColours",
     [](ServiceModelTest &t) {
       const ChannelConfiguration positions = NoColourConfiguration();
       t.SendFrame({.points = Points(4), .configuration = &positions, .channelId = 3});
       t.SendFrame({.points = Points(4), .configuration = &positions, .channelId = 3});
     },
     {.kind = Fault::NoColour, .channelId = 3},
     2},
    {"APacketSequenceSkipped",
     [](ServiceModelTest &t) {
       t.SendFrame({.points = Points(2), .configuration = &t.configuration});
       t.sequence = static_cast<std::uint16_t>(t.sequence + 3);
       t.SendFrame({.points = Points(2)});
     },
     {.kind = Fault::SequenceGap, .expected = 101, .got = 104},
     2},
    {"AFrameStampedBeforeTheLast",
     [](ServiceModelTest &t) {
       t.SendFrame({.points = Points(2), .timestamp = 5000, .configuration = &t.configuration});
       t.SendFrame({.points = Points(2), .timestamp = 4000});
     },
     {.kind = Fault::TimestampBackwards, .expected = 5000, .got = 4000},
     2},
    {"AWaveChunkStampedBeforeTheLastEnded",
     [](ServiceModelTest &t) {
       const ChannelConfiguration wave = WaveConfiguration();
       t.SendWave({.points = Points(10), .duration = 1000, .timestamp = 0, .configuration = &wave});
       t.SendWave({.points = Points(10), .duration = 1000, .timestamp = 500});
     },
     {.kind = Fault::TimestampBackwards, .expected = 1000, .got = 500},
     1},
    {"ACloseStampedBeforeTheFrame",
     [](ServiceModelTest &t) {
       t.SendFrame({.points = Points(2), .timestamp = 9000, .configuration = &t.configuration});
       t.SendClose(0, 8000);
     },
     {.kind = Fault::TimestampBackwards, .expected = 9000, .got = 8000},
     1},
    {"ATimestampThatWrappedIsNotBackwards",
     [](ServiceModelTest &t) {
       t.SendFrame({.points = Points(2), .timestamp = 0xFFFFFF00, .configuration = &t.configuration});
       t.SendFrame({.points = Points(2), .timestamp = 0x100});
       t.SendFrame({.points = Points(1), .timestamp = 0x200});
     },
     {.kind = Fault::ShortFrame, .expected = 2, .got = 1},
     2},
};

INSTANTIATE_TEST_SUITE_P(Mistakes, ServiceModelFaultTest, testing::ValuesIn(kFaultCases),
                         [](const testing::TestParamInfo<FaultCase> &row) { return std::string(row.param.name); });

TEST_F(ServiceModelTest, ASilentSenderIsTimedOutAfterASecondAndAKeepAliveHoldsIt) {
  SendFrame({.points = Points(4), .configuration = &configuration});
  const Clock::TimePoint first = now;
  now += 900ms;
  EXPECT_TRUE(Send({0x40, 0x00, 0x00, static_cast<std::uint8_t>(sequence++)}).empty()) << "a keep-alive";
  model.Advance(now + 999ms);
  EXPECT_TRUE(model.InSession());
  EXPECT_TRUE(sink.closes.empty());
  EXPECT_TRUE(sink.faults.empty());

  model.Advance(first + 5s);
  const Clock::TimePoint timedOut = now + kSessionTimeout;
  ASSERT_EQ(sink.faults.size(), 1u);
  EXPECT_EQ(sink.faults[0].kind, Fault::SilentSender);
  EXPECT_EQ(sink.faults[0].at, timedOut);
  ASSERT_EQ(sink.closes.size(), 1u);
  EXPECT_EQ(sink.closes[0].at, timedOut);
  EXPECT_EQ(sink.sessionEnds, std::vector<Clock::TimePoint>{timedOut});
  EXPECT_FALSE(model.InSession());
  EXPECT_EQ(model.StateOf(0), ChannelState::Closed);
  EXPECT_FALSE(model.Lit(0)) << "a frame that repeated ends with the session";
}

TEST_F(ServiceModelTest, AFrameShownOnceLeavesTheServiceDarkOnceItHasPlayed) {
  SendFrame({.points = Points(3), .duration = 1000, .configuration = &configuration, .chunkFlags = frame_flags::kOnce});
  ASSERT_EQ(sink.frames.size(), 1u);
  EXPECT_EQ(sink.frames[0].shownAt, now) << "the first message sets the clocks alike";
  model.Advance(now + 999us);
  EXPECT_TRUE(model.Lit(0));
  EXPECT_TRUE(sink.idles.empty());
  model.Advance(now + 1000us);
  EXPECT_FALSE(model.Lit(0));
  ASSERT_EQ(sink.idles.size(), 1u);
  EXPECT_EQ(sink.idles[0].at, now + 1000us);

  // A frame to be repeated stays until the next comes, or the session ends.
  now += 1500us;
  SendFrame({.points = Points(3), .duration = 1000, .timestamp = 2000});
  EXPECT_EQ(sink.frames[1].shownAt, now + 500us) << "at its timestamp";
  model.Advance(now + 900ms);
  EXPECT_TRUE(model.Lit(0));
  EXPECT_EQ(sink.idles.size(), 1u);
}

TEST_F(ServiceModelTest, FramesSentAheadFollowEachOtherWithoutGoingDark) {
  const Clock::TimePoint start = now;
  for (std::uint32_t i = 0; i < 3; ++i) {
    SendFrame({.points = Points(3),
               .duration = 1000,
               .timestamp = 1000 * i,
               .configuration = i == 0 ? &configuration : nullptr,
               .chunkFlags = frame_flags::kOnce});
    EXPECT_EQ(sink.frames[i].shownAt, start + std::chrono::microseconds(1000 * i));
    now += 200us;
    model.Advance(now);
  }
  model.Advance(start + 2999us);
  EXPECT_TRUE(sink.idles.empty());
  model.Advance(start + 3000us);
  ASSERT_EQ(sink.idles.size(), 1u);
  EXPECT_EQ(sink.idles[0].at, start + 3000us);
}

TEST_F(ServiceModelTest, AWaveIsShownWithoutGapsAndGoesDarkWhenItRunsOut) {
  const ChannelConfiguration wave = WaveConfiguration();
  const Clock::TimePoint start = now;
  for (std::uint32_t i = 0; i < 3; ++i) {
    SendWave({.points = Points(30, static_cast<int>(i)),
              .duration = 1000,
              .timestamp = 70000 + 1000 * i,
              .configuration = i == 0 ? &wave : nullptr});
    now += 100us;
  }
  ASSERT_EQ(sink.frames.size(), 3u);
  for (std::uint32_t i = 0; i < 3; ++i) {
    EXPECT_TRUE(sink.frames[i].wave);
    EXPECT_TRUE(sink.frames[i].once);
    EXPECT_EQ(sink.frames[i].points, Points(30, static_cast<int>(i)));
    EXPECT_EQ(sink.frames[i].shownAt, start + std::chrono::microseconds(1000 * i));
  }
  model.Advance(start + 3000us);
  ASSERT_EQ(sink.idles.size(), 1u);
  EXPECT_EQ(sink.idles[0].at, start + 3000us);

  // A piece that comes after its time is shown as it comes.
  now = start + 3500us;
  SendWave({.points = Points(30), .duration = 1000, .timestamp = 73000});
  EXPECT_EQ(sink.frames.back().shownAt, now);
  EXPECT_TRUE(sink.faults.empty());
}

TEST_F(ServiceModelTest, PingsAndScansAreNoPartOfTheSessionsSequence) {
  SendFrame({.points = Points(2), .configuration = &configuration});
  EXPECT_FALSE(Send({0x08, 0x00, 0x00, 0x01, 9}).empty());
  EXPECT_FALSE(Send({0x10, 0x00, 0x00, 0x02}).empty());
  SendFrame({.points = Points(2)});
  EXPECT_TRUE(sink.faults.empty());
}

TEST_F(ServiceModelTest, AnAcknowledgementTellsOfANewSessionAndABrokenSequence) {
  const auto acked = [&](std::uint16_t seq) {
    const Bytes answer = Send({0x41, 0x00, static_cast<std::uint8_t>(seq >> 8), static_cast<std::uint8_t>(seq)});
    ByteReader reader(answer);
    EXPECT_TRUE(ParsePacketHeader(reader));
    return *ParseAcknowledge(reader);
  };
  EXPECT_EQ(acked(7).events, ack_event::kNewSession);
  EXPECT_EQ(acked(8).events, 0);
  EXPECT_EQ(acked(10).events, ack_event::kSequenceBroken);
}

}  // namespace
}  // namespace qln::output::idn
