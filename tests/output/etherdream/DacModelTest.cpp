// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "CheckingSink.h"
#include "MessageBytes.h"
#include "output/FakeClock.h"
#include "output/etherdream/DacModel.h"
#include "output/etherdream/DacReply.h"

namespace qln::output::etherdream {
namespace {

using namespace std::chrono_literals;
using output::test::FakeClock;
using test::CheckingSink;
using test::KeptViolations;
using test::MessageBytes;
using test::NumberedPoint;

std::vector<std::uint8_t> Begin(std::uint32_t rate) { return MessageBytes().U8('b').U16(0).U32(rate); }
std::vector<std::uint8_t> QueueRate(std::uint32_t rate) { return MessageBytes().U8('q').U32(rate); }

// A data command of the show's numbered points from `first` on; the
// rate-change bit on those at `changeAt`.
std::vector<std::uint8_t> Data(std::uint16_t count, std::uint64_t first = 0, std::uint64_t changeAt = ~0ull) {
  MessageBytes bytes;
  bytes.U8('d').U16(count);
  for (std::uint64_t n = first; n < first + count; ++n) {
    const OutputPoint p = NumberedPoint(n);
    bytes.U16(n == changeAt ? 0x8000 : 0)
        .U16(static_cast<std::uint16_t>(p.x))
        .U16(static_cast<std::uint16_t>(p.y))
        .U16(p.r)
        .U16(p.g)
        .U16(p.b)
        .U16(p.intensity)
        .U16(0)
        .U16(0);
  }
  return bytes;
}

class DacModelTest : public ::testing::Test {
 protected:
  // Sends `bytes` and returns the replies they brought.
  std::vector<DacReply> Send(const std::vector<std::uint8_t> &bytes) {
    EXPECT_EQ(model.Receive(bytes), bytes.size());
    return TakeReplies();
  }
  DacReply SendOne(const std::vector<std::uint8_t> &bytes) {
    const std::vector<DacReply> replies = Send(bytes);
    EXPECT_EQ(replies.size(), 1u);
    return replies.empty() ? DacReply{} : replies.back();
  }
  std::vector<DacReply> TakeReplies() {
    std::vector<DacReply> replies;
    ByteReader reader{model.Replies()};
    while (!reader.AtEnd()) {
      const Expected<DacReply> reply = DacReply::Parse(reader);
      EXPECT_TRUE(reply.has_value());
      if (!reply) {
        break;
      }
      replies.push_back(*reply);
    }
    model.TakeReplies(model.Replies().size());
    return replies;
  }

  FakeClock clock;
  CheckingSink sink;
  KeptViolations violations;
  DacModel model{clock, sink, DacModelSettings{.bufferCapacity = 100, .maxPointRate = 100000}, &violations};
};

// Each row: the commands that bring the DAC to its state, then one command
// and what the DAC answers and becomes, and the violation it tells of
// (none for a command it takes).
struct TableCase {
  std::string name;
  std::vector<std::vector<std::uint8_t>> before;
  std::vector<std::uint8_t> command;
  Response response;
  LightEngineState lightEngine;
  PlaybackState playback;
  std::string violation = {};
};

void PrintTo(const TableCase &row, std::ostream *out) { *out << row.name; }

class DacStateTableTest : public DacModelTest, public ::testing::WithParamInterface<TableCase> {};

TEST_P(DacStateTableTest, AnswersAndMovesAsTheProtocolSays) {
  const TableCase &c = GetParam();
  for (const auto &command : c.before) {
    Send(command);
  }
  EXPECT_TRUE(violations.Lines().empty());
  const std::uint32_t invalid = model.InvalidCommands();
  const std::uint32_t full = model.FullReplies();
  const DacReply reply = SendOne(c.command);
  EXPECT_EQ(reply.response, c.response);
  EXPECT_EQ(reply.command, c.command[0]);
  EXPECT_EQ(reply.status.lightEngine, c.lightEngine);
  EXPECT_EQ(reply.status.playback, c.playback);
  EXPECT_EQ(reply.status, model.Status());
  // Told as it happens, and counted alike.
  EXPECT_EQ(violations.Lines(), c.violation.empty() ? std::vector<std::string>{} : std::vector{c.violation});
  EXPECT_EQ(model.InvalidCommands() - invalid, c.response == Response::Invalid ? 1u : 0u);
  EXPECT_EQ(model.FullReplies() - full, c.response == Response::Full ? 1u : 0u);
}

using enum LightEngineState;
using enum PlaybackState;
using enum Response;
const std::vector<std::uint8_t> kPrepare{'p'};
const std::vector<std::uint8_t> kStop{'s'};

INSTANTIATE_TEST_SUITE_P(
    Rows, DacStateTableTest,
    ::testing::Values(
        TableCase{"PrepareWhenIdle", {}, kPrepare, Ack, Ready, Prepared},
        TableCase{"PrepareTwice",
                  {kPrepare},
                  kPrepare,
                  Invalid,
                  Ready,
                  Prepared,
                  "the prepare command: not taken while the DAC is prepared"},
        TableCase{"BeginWithoutPoints",
                  {kPrepare},
                  Begin(1000),
                  Invalid,
                  Ready,
                  Prepared,
                  "the begin command: nothing in the buffer to begin with"},
        TableCase{"BeginWithPoints", {kPrepare, Data(3)}, Begin(1000), Ack, Ready, Playing},
        TableCase{"BeginWhenIdle",
                  {},
                  Begin(1000),
                  Invalid,
                  Ready,
                  Idle,
                  "the begin command: not taken while the DAC is idle"},
        TableCase{"BeginAtRateZero",
                  {kPrepare, Data(3)},
                  Begin(0),
                  Invalid,
                  Ready,
                  Prepared,
                  "the begin command: a rate of 0 points a second is outside 1 to 100000"},
        TableCase{"BeginAboveTheMostRate",
                  {kPrepare, Data(3)},
                  Begin(100001),
                  Invalid,
                  Ready,
                  Prepared,
                  "the begin command: a rate of 100001 points a second is outside 1 to 100000"},
        TableCase{"BeginWhilePlaying",
                  {kPrepare, Data(3), Begin(1000)},
                  Begin(1000),
                  Invalid,
                  Ready,
                  Playing,
                  "the begin command: not taken while the DAC is playing"},
        TableCase{
            "DataWhenIdle", {}, Data(1), Invalid, Ready, Idle, "the data command: not taken while the DAC is idle"},
        TableCase{"DataThatFills", {kPrepare, Data(60)}, Data(40), Ack, Ready, Prepared},
        TableCase{"DataBeyondTheBuffer",
                  {kPrepare, Data(60)},
                  Data(41),
                  Full,
                  Ready,
                  Prepared,
                  "the data command: 41 points overflow the buffer (60 of 100 held)"},
        TableCase{"DataOfNoPoints", {kPrepare}, Data(0), Ack, Ready, Prepared},
        TableCase{"QueueRateWhenIdle",
                  {},
                  QueueRate(1000),
                  Invalid,
                  Ready,
                  Idle,
                  "the queue rate command: not taken while the DAC is idle"},
        TableCase{"QueueRateWhenPrepared", {kPrepare}, QueueRate(1000), Ack, Ready, Prepared},
        TableCase{"QueueRateOfZero",
                  {kPrepare},
                  QueueRate(0),
                  Invalid,
                  Ready,
                  Prepared,
                  "the queue rate command: a rate of 0 points a second is outside 1 to 100000"},
        TableCase{"QueueRateBeyondTheQueue",
                  {kPrepare, QueueRate(1), QueueRate(2), QueueRate(3), QueueRate(4), QueueRate(5), QueueRate(6),
                   QueueRate(7), QueueRate(8), QueueRate(9), QueueRate(10), QueueRate(11), QueueRate(12), QueueRate(13),
                   QueueRate(14), QueueRate(15), QueueRate(16)},
                  QueueRate(17),
                  Full,
                  Ready,
                  Prepared,
                  "the queue rate command: the queue of rates is full (16 held)"},
        TableCase{"StopWhenIdle", {}, kStop, Invalid, Ready, Idle, "the stop command: not taken while the DAC is idle"},
        TableCase{"StopWhenPrepared", {kPrepare}, kStop, Ack, Ready, Idle},
        TableCase{"StopWhilePlaying", {kPrepare, Data(3), Begin(1000)}, kStop, Ack, Ready, Idle},
        TableCase{"EmergencyStopWhilePlaying", {kPrepare, Data(3), Begin(1000)}, {0x00}, Ack, EmergencyStop, Idle},
        TableCase{"OtherEmergencyStopByte", {}, {0xFF}, Ack, EmergencyStop, Idle},
        TableCase{"PrepareInEmergencyStop",
                  {{0x00}},
                  kPrepare,
                  StopCondition,
                  EmergencyStop,
                  Idle,
                  "the prepare command: refused in emergency stop (a clear emergency stop comes first)"},
        TableCase{"DataInEmergencyStop",
                  {{0x00}},
                  Data(2),
                  StopCondition,
                  EmergencyStop,
                  Idle,
                  "the data command: refused in emergency stop (a clear emergency stop comes first)"},
        TableCase{"StopInEmergencyStop",
                  {{0x00}},
                  kStop,
                  StopCondition,
                  EmergencyStop,
                  Idle,
                  "the stop command: refused in emergency stop (a clear emergency stop comes first)"},
        TableCase{"ClearEmergencyStop", {{0x00}}, {'c'}, Ack, Ready, Idle},
        TableCase{"ClearWhenReady", {kPrepare}, {'c'}, Ack, Ready, Prepared},
        TableCase{"PingWhilePlaying", {kPrepare, Data(3), Begin(1000)}, {'?'}, Ack, Ready, Playing},
        TableCase{"PingInEmergencyStop", {{0x00}}, {'?'}, Ack, EmergencyStop, Idle},
        TableCase{"UnknownCommandStopsTheLightEngine",
                  {kPrepare, Data(3), Begin(1000)},
                  {'x'},
                  Invalid,
                  EmergencyStop,
                  Idle,
                  "an unknown command: byte 0x78 opens no command, so the light engine stops as on an emergency stop"}),
    [](const ::testing::TestParamInfo<TableCase> &row) { return row.param.name; });

TEST_F(DacModelTest, GreetsAConnectingHostWithItsStatus) {
  model.Connect();
  const std::vector<DacReply> replies = TakeReplies();
  ASSERT_EQ(replies.size(), 1u);
  EXPECT_EQ(replies[0].response, Response::Ack);
  EXPECT_EQ(replies[0].command, '?');
  EXPECT_EQ(replies[0].status.playback, PlaybackState::Idle);
}

TEST_F(DacModelTest, CommandsSplitAnywhereAreAnsweredAlike) {
  MessageBytes stream;
  stream.Append(kPrepare).Append(Data(5)).Append(QueueRate(2000)).Append(Begin(1000)).Append({'?'}).Append(Data(2, 5));
  const std::vector<std::uint8_t> &bytes = stream.Get();
  const std::vector<DacReply> whole = Send(bytes);
  ASSERT_EQ(whole.size(), 6u);

  for (std::size_t piece : {1u, 2u, 5u, 17u}) {
    SCOPED_TRACE(piece);
    FakeClock otherClock;
    CheckingSink otherSink;
    DacModel other{otherClock, otherSink, DacModelSettings{.bufferCapacity = 100}};
    for (std::size_t at = 0; at < bytes.size(); at += piece) {
      const auto part = std::span<const std::uint8_t>(bytes).subspan(at, std::min(piece, bytes.size() - at));
      EXPECT_EQ(other.Receive(part), part.size());
    }
    std::vector<std::uint8_t> expected(whole.size() * DacReply::kSize);
    ByteWriter writer{std::span<std::uint8_t>(expected)};
    for (const DacReply &reply : whole) {
      ASSERT_TRUE(reply.Write(writer));
    }
    EXPECT_EQ(std::vector<std::uint8_t>(other.Replies().begin(), other.Replies().end()), expected);
  }
}

TEST_F(DacModelTest, ShowsPointsByTheClockAtItsRate) {
  Send(kPrepare);
  Send(Data(10));
  Send(Begin(1000));
  clock.Advance(4500us);
  model.CatchUp();
  EXPECT_EQ(sink.Shown(), 5u);
  EXPECT_EQ(sink.Last() - sink.First(), 4ms);
  const DacReply ping = SendOne({'?'});
  EXPECT_EQ(ping.status.bufferFullness, 5);
  EXPECT_EQ(ping.status.pointCount, 5u);
  EXPECT_EQ(ping.status.pointRate, 1000u);
  EXPECT_FALSE(sink.FirstWrong().has_value());
}

TEST_F(DacModelTest, RunningDryEndsTheStreamAsAnUnderflow) {
  Send(kPrepare);
  Send(Data(3));
  Send(Begin(1000));
  clock.Advance(2ms);
  model.CatchUp();
  EXPECT_EQ(model.Underruns(), 0u);
  clock.Advance(1ms);  // the fourth point is due, and there is none
  const DacReply ping = SendOne({'?'});
  EXPECT_EQ(sink.Shown(), 3u);
  EXPECT_EQ(model.Underruns(), 1u);
  EXPECT_EQ(ping.status.playback, PlaybackState::Idle);
  EXPECT_NE(ping.status.playbackFlags & kEndedInUnderflow, 0);
  EXPECT_EQ(SendOne(Data(1)).response, Response::Invalid);
  EXPECT_EQ(violations.Lines(),
            (std::vector<std::string>{"the playback: the buffer ran dry after 3 points: an underrun",
                                      "the data command: not taken while the DAC is idle (its buffer ran dry)"}));
  const DacReply prepared = SendOne(kPrepare);
  EXPECT_EQ(prepared.response, Response::Ack);
  EXPECT_EQ(prepared.status.playbackFlags & kEndedInUnderflow, 0);
}

TEST_F(DacModelTest, AQueuedRateIsTakenUpWithTheMarkedPoint) {
  Send(kPrepare);
  Send(QueueRate(500));
  Send(Data(6, 0, 2));
  Send(Begin(1000));
  clock.Advance(20ms);
  model.CatchUp();
  ASSERT_EQ(sink.Shown(), 6u);
  // Points 0, 1 and 2 one millisecond apart; from point 2 on, two.
  EXPECT_EQ(sink.Last() - sink.First(), 2ms + 3 * 2ms);
  EXPECT_EQ(model.Status().pointRate, 500u);
}

// Whatever ends its playing, the DAC's outputs go to 0 V at once, the beam
// dark, and it shows nothing more.
TEST_F(DacModelTest, EachEndOfPlayingBlanksAtOnce) {
  const std::vector<std::vector<std::uint8_t>> ends{kStop, {0x00}, {'x'}};
  for (const std::vector<std::uint8_t> &end : ends) {
    SCOPED_TRACE(end[0]);
    FakeClock otherClock;
    CheckingSink otherSink;
    DacModel other{otherClock, otherSink, DacModelSettings{.bufferCapacity = 100}};
    for (const auto &command : {kPrepare, Data(50), Begin(1000)}) {
      EXPECT_EQ(other.Receive(command), command.size());
    }
    otherClock.Advance(10ms);
    EXPECT_EQ(other.Receive(end), 1u);
    EXPECT_EQ(other.Status().bufferFullness, 0);
    EXPECT_EQ(other.Status().playback, PlaybackState::Idle);
    EXPECT_TRUE(otherSink.Blanked());
    EXPECT_EQ(otherSink.BlankAt(), otherClock.Now());
    const std::uint64_t shown = otherSink.Shown();
    otherClock.Advance(100ms);
    other.CatchUp();
    EXPECT_EQ(otherSink.Shown(), shown);
  }
}

TEST_F(DacModelTest, RunningDryAndLosingItsHostBlankToo) {
  Send(kPrepare);
  Send(Data(3));
  Send(Begin(1000));
  clock.Advance(10ms);
  model.CatchUp();
  EXPECT_TRUE(sink.Blanked());
  // When the fourth point was due.
  EXPECT_EQ(sink.BlankAt() - sink.First(), 3ms);

  FakeClock otherClock;
  CheckingSink otherSink;
  DacModel other{otherClock, otherSink, DacModelSettings{.bufferCapacity = 100}};
  for (const auto &command : {kPrepare, Data(50), Begin(1000)}) {
    EXPECT_EQ(other.Receive(command), command.size());
  }
  otherClock.Advance(10ms);
  other.Disconnect();
  EXPECT_TRUE(otherSink.Blanked());
  EXPECT_EQ(otherSink.Shown(), 11u);
}

TEST_F(DacModelTest, InvalidCommandsAreCountedAndFullnessNeverPassesTheCapacity) {
  Send({'x'});
  Send({'c'});
  Send(kPrepare);
  Send(Data(99));
  Send(Data(2));
  Send(Data(1));
  EXPECT_EQ(model.InvalidCommands(), 1u);
  EXPECT_EQ(model.FullReplies(), 1u);
  EXPECT_EQ(model.Status().bufferFullness, 100);
  EXPECT_EQ(model.PeakFullness(), 100);
}

TEST_F(DacModelTest, TakesNoMoreCommandsThanItCanHoldRepliesFor) {
  const std::vector<std::uint8_t> pings(DacModel::kRepliesHeld + 5, '?');
  EXPECT_EQ(model.Receive(pings), DacModel::kRepliesHeld);
  EXPECT_EQ(model.Replies().size(), DacModel::kRepliesHeld * DacReply::kSize);
  model.TakeReplies(DacReply::kSize);
  EXPECT_EQ(model.Receive(std::span<const std::uint8_t>(pings).first(5)), 1u);
}

}  // namespace
}  // namespace qln::output::etherdream
