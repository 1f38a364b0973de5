// SPDX-License-Identifier: MIT
// The player against the service model over in-process datagrams, all on
// one fake clock: seconds of show in simulated time, every deadline exact.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "FrameDatagrams.h"
#include "LoopbackDatagrams.h"
#include "RecordingSink.h"
#include "SentMessages.h"
#include "WrittenBytes.h"
#include "common/FailureText.h"
#include "output/idn/ChannelMessageHeader.h"
#include "output/idn/IdnStream.h"
#include "output/idn/ScanForUnits.h"

namespace qln::output::idn {
namespace {

using namespace std::chrono_literals;
using output::test::FakeClock;
using test::LoopbackDatagrams;
using test::Points;
using test::RecordingSink;
using test::SentMessage;
using test::SentMessages;
using test::Written;
using Bytes = std::vector<std::uint8_t>;

constexpr Endpoint kUnit{.address = 0x0A000005, .port = kHelloPort};

// Frames given one by one; optionally sets `stop` as it hands out the
// frame of index `stopAt`.
class ListSource final : public FrameSource {
 public:
  explicit ListSource(std::vector<std::vector<OutputPoint>> frames) : frames_(std::move(frames)) {}
  bool NextFrame(std::vector<OutputPoint> &frame) noexcept override {
    if (stop != nullptr && next_ == stopAt) {
      stop->store(true);
    }
    if (next_ == frames_.size()) {
      return false;
    }
    frame = frames_[next_++];
    return true;
  }
  std::atomic<bool> *stop = nullptr;
  std::size_t stopAt = 0;

 private:
  std::vector<std::vector<OutputPoint>> frames_;
  std::size_t next_ = 0;
};

// A clock that sets `stop` once it reaches `at`, as a user pressing stop
// while the player waits.
class StoppingClock final : public Clock {
 public:
  StoppingClock(FakeClock &clock, std::atomic<bool> &stop, TimePoint at) : clock_(clock), stop_(stop), at_(at) {}
  TimePoint Now() const noexcept override { return clock_.Now(); }
  void SleepUntil(TimePoint deadline) noexcept override {
    clock_.SleepUntil(deadline);
    if (clock_.Now() >= at_) {
      stop_.store(true);
    }
  }

 private:
  FakeClock &clock_;
  std::atomic<bool> &stop_;
  TimePoint at_;
};

ScanResponse Unit(std::uint8_t status = scan_status::kRealtime) {
  return {.status = status, .unitId = {0x03, 0x01, 0x42, 0x43}, .name = FixedName::Of("Emulator")};
}

ServiceMapResponse Services() {
  ServiceMapResponse map;
  map.AddService({.serviceId = 1, .serviceType = kLaserProjectorService, .name = FixedName::Of("Front")});
  map.AddService({.serviceId = 2, .serviceType = kLaserProjectorService, .name = FixedName::Of("Back")});
  return map;
}

std::uint64_t Microseconds(std::uint64_t points, std::uint32_t pps) { return points * 1'000'000 / pps; }

// Points that are all lit, so that the dark end of a show stands out.
std::vector<OutputPoint> Lit(std::size_t count, int seed = 0) {
  std::vector<OutputPoint> points = Points(count, seed);
  for (OutputPoint &p : points) {
    p.g = 0xFFFF;
  }
  return points;
}

std::vector<std::vector<OutputPoint>> LitFrames(std::size_t frames, std::size_t points) {
  std::vector<std::vector<OutputPoint>> all;
  for (std::size_t i = 0; i < frames; ++i) {
    all.push_back(Lit(points, static_cast<int>(i)));
  }
  return all;
}

class IdnStreamTest : public testing::Test {
 protected:
  IdnStreamTest() {
    clock.Advance(7s);
    datagrams.AddModel(kUnit, model);
  }
  Status Play(ListSource &source, Clock &playClock) {
    return PlayIdn(source, datagrams, kUnit, playClock, settings, options, stop, status);
  }
  Status Play(ListSource &source) { return Play(source, clock); }

  // The unit's last samples are dark where the last lit one was, and the
  // stream on the wire ends as a strict receiver wants it: real-time
  // sequences without a gap, no timestamp going backwards, the channel's
  // close stamped at or after the end of every sample sent, then the
  // session's close, and nothing after it.
  void ExpectEndedDarkAndClean() {
    const std::vector<OutputPoint> shown = sink.AllPoints();
    ASSERT_FALSE(shown.empty());
    std::size_t lit = shown.size();
    while (lit > 0 && shown[lit - 1].IsDark()) {
      --lit;
    }
    ASSERT_GT(lit, 0u) << "something was shown";
    EXPECT_GE(shown.size() - lit, 2u) << "dark samples end the show";
    for (std::size_t i = lit; i < shown.size(); ++i) {
      EXPECT_EQ(shown[i].x, shown[lit - 1].x);
      EXPECT_EQ(shown[i].y, shown[lit - 1].y);
    }
    EXPECT_TRUE(sink.faults.empty()) << "the unit found a mistake";
    EXPECT_EQ(model.Counts().malformed, 0u);
    ASSERT_EQ(sink.closes.size(), 1u);
    EXPECT_EQ(sink.sessionEnds.size(), 1u);

    const std::vector<SentMessage> sent = SentMessages(datagrams.sent);
    std::optional<std::uint16_t> sequence;
    std::uint32_t stamp = 0;
    std::size_t closes = 0;
    for (std::size_t i = 0; i < sent.size(); ++i) {
      const SentMessage &m = sent[i];
      if (!test::IsRealtime(m)) {
        continue;
      }
      if (sequence) {
        EXPECT_EQ(m.packet.sequence, static_cast<std::uint16_t>(*sequence + 1)) << "datagram " << i;
      }
      sequence = m.packet.sequence;
      if (m.hasMessage) {
        EXPECT_GE(m.message.timestamp, stamp) << "datagram " << i;
        stamp = m.message.timestamp;
      }
      if (m.closesChannel) {
        ++closes;
        EXPECT_GE(m.message.timestamp, test::EndOfSamples(sent)) << "stamped after all that was sent";
        ASSERT_EQ(i + 2, sent.size()) << "the session's close follows, and nothing else";
        EXPECT_EQ(sent[i + 1].packet.command, Command::Close);
        EXPECT_FALSE(sent[i + 1].hasMessage);
      }
    }
    EXPECT_EQ(closes, 1u);
  }

  FakeClock clock;
  RecordingSink sink;
  ServiceModel model{Unit(), Services(), sink};
  LoopbackDatagrams datagrams{clock};
  StreamSettings settings{.pointsPerSecond = 30000, .replyTimeout = 500ms};
  IdnStreamOptions options;
  std::atomic<bool> stop{false};
  PlayStatus status;
};

TEST_F(IdnStreamTest, SecondsOfFramesArrivePointForPointWithTheirDurations) {
  std::vector<std::vector<OutputPoint>> frames;
  std::uint64_t total = 0;
  // About four seconds: sizes that divide the second unevenly, some larger
  // than one datagram.
  for (int i = 0; i < 200; ++i) {
    frames.push_back(Points(static_cast<std::size_t>(301 + (i * 97) % 700), i));
    total += frames.back().size();
  }
  ListSource source(frames);
  const Clock::TimePoint start = clock.Now();
  ASSERT_TRUE(Play(source)) << FailureText();

  ASSERT_EQ(sink.frames.size(), frames.size() + 1) << "and the dark end";
  std::uint64_t before = 0;
  for (std::size_t i = 0; i < frames.size(); ++i) {
    SCOPED_TRACE(testing::Message() << "frame " << i);
    const auto &shown = sink.frames[i];
    EXPECT_EQ(shown.points, frames[i]);
    EXPECT_TRUE(shown.once) << "scanned once: a unit whose player vanished shows nothing more";
    const std::uint64_t points = frames[i].size();
    EXPECT_EQ(shown.duration, Microseconds(before + points, 30000) - Microseconds(before, 30000));
    if (i > 0) {
      EXPECT_EQ(shown.timestamp - sink.frames[i - 1].timestamp, sink.frames[i - 1].duration) << "timestamps rise";
    }
    // Sent ahead of its time, but no more than the lead (and a wait's
    // slice), and shown at its time.
    const Clock::TimePoint due = start + std::chrono::microseconds(Microseconds(before, 30000));
    EXPECT_LE(shown.arrived, due);
    EXPECT_GE(shown.arrived, due - options.lead - 5ms);
    EXPECT_EQ(shown.shownAt, due);
    before += points;
  }
  const auto &dark = sink.frames.back();
  EXPECT_EQ(dark.points, (std::vector<OutputPoint>(2, {.x = frames.back().back().x, .y = frames.back().back().y})));
  EXPECT_EQ(dark.timestamp - sink.frames[frames.size() - 1].timestamp, sink.frames[frames.size() - 1].duration);
  EXPECT_EQ(status.framesSent.load(), frames.size());
  EXPECT_EQ(status.pointsSent.load(), total);
  EXPECT_EQ(model.Counts().ignored, 0u);

  // Closed once the dark end had its time, not before.
  ASSERT_EQ(sink.closes.size(), 1u);
  const Clock::TimePoint end = start + std::chrono::microseconds(Microseconds(total + 2, 30000));
  EXPECT_GE(sink.closes[0].at, end);
  EXPECT_LE(sink.closes[0].at, end + 5ms);
  EXPECT_EQ(model.StateOf(0), ChannelState::Closed);
  ExpectEndedDarkAndClean();
}

TEST_F(IdnStreamTest, EveryDatagramFitsAndTheConfigurationComesAgainAtItsInterval) {
  std::vector<std::vector<OutputPoint>> frames(90, Points(500));
  frames[10] = Points(4000);
  ListSource source(frames);
  ASSERT_TRUE(Play(source)) << FailureText();
  std::vector<Clock::TimePoint> configured;
  for (const auto &sent : datagrams.sent) {
    EXPECT_LE(sent.bytes.size(), kMaxDatagram);
    ByteReader reader(sent.bytes);
    const auto header = ParsePacketHeader(reader);
    ASSERT_TRUE(header);
    if (header->command != Command::ChannelMessage) {
      continue;
    }
    const auto message = ParseChannelMessageHeader(reader);
    ASSERT_TRUE(message);
    if (message->configurationOrLast &&
        (message->chunkType == chunk_type::kFrame || message->chunkType == chunk_type::kFrameFirst)) {
      configured.push_back(sent.at);
    }
  }
  // 90 frames of 500 points at 30000 a second: 1.5 seconds. The
  // configuration rides on frames, so it may wait for the longest one.
  ASSERT_GE(configured.size(), 7u);
  for (std::size_t i = 1; i < configured.size(); ++i) {
    EXPECT_GE(configured[i] - configured[i - 1], 200ms);
    EXPECT_LE(configured[i] - configured[i - 1], 200ms + std::chrono::microseconds(Microseconds(4000, 30000)) + 5ms);
  }
  EXPECT_EQ(sink.frames[10].points, Points(4000));
}

TEST_F(IdnStreamTest, FramesLargerThanADatagramArriveWhole) {
  ListSource source({Points(5000, 1), Points(9, 2), Points(12000, 3)});
  ASSERT_TRUE(Play(source)) << FailureText();
  ASSERT_EQ(sink.frames.size(), 4u);
  EXPECT_EQ(sink.frames[0].points, Points(5000, 1));
  EXPECT_EQ(sink.frames[1].points, Points(9, 2));
  EXPECT_EQ(sink.frames[2].points, Points(12000, 3));
}

TEST_F(IdnStreamTest, OnePointFramesArriveAsTheirSampleTwiceInTheirPointsTime) {
  const std::vector<std::vector<OutputPoint>> frames = {Lit(1, 1), Lit(1, 2), Lit(300, 3), Lit(1, 4)};
  ListSource source(frames);
  ASSERT_TRUE(Play(source)) << FailureText();
  ASSERT_EQ(sink.frames.size(), frames.size() + 1);
  std::uint64_t before = 0;
  for (std::size_t i = 0; i < frames.size(); ++i) {
    SCOPED_TRACE(testing::Message() << "frame " << i);
    const auto &shown = sink.frames[i];
    EXPECT_EQ(shown.points, frames[i].size() == 1 ? std::vector<OutputPoint>(2, frames[i][0]) : frames[i]);
    EXPECT_EQ(shown.duration, Microseconds(before + frames[i].size(), 30000) - Microseconds(before, 30000));
    before += frames[i].size();
  }
  EXPECT_EQ(status.pointsSent.load(), before) << "the points of the show, not the samples";
  ExpectEndedDarkAndClean();
}

TEST_F(IdnStreamTest, IntensityAndAServiceOfTheMapWhenAskedFor) {
  options.withIntensity = true;
  options.serviceId = 2;
  std::vector<OutputPoint> points = Points(20);
  for (auto &p : points) {
    p.intensity = 0x4242;
  }
  ListSource source({points});
  ASSERT_TRUE(Play(source)) << FailureText();
  ASSERT_EQ(sink.frames.size(), 2u);
  EXPECT_EQ(sink.frames[0].points, points);
  EXPECT_EQ(sink.frames[0].serviceId, 2);
}

TEST_F(IdnStreamTest, AServiceTheUnitDoesNotHaveIsRefused) {
  options.serviceId = 9;
  ListSource source({Points(20)});
  ClearFailureText();
  EXPECT_EQ(Play(source).error(), Cause::DacRefused);
  EXPECT_NE(std::string(FailureText()).find("service 9"), std::string::npos) << FailureText();
  EXPECT_TRUE(sink.frames.empty());
}

TEST_F(IdnStreamTest, AUnitThatNeverAnswersTimesOutWithinTheTimeout) {
  LoopbackDatagrams silent(clock);
  ListSource source({Points(20)});
  const Clock::TimePoint start = clock.Now();
  ClearFailureText();
  const Status played = PlayIdn(source, silent, kUnit, clock, settings, options, stop, status);
  ASSERT_FALSE(played);
  EXPECT_EQ(played.error(), Cause::TimedOut);
  EXPECT_EQ(clock.Now() - start, settings.replyTimeout);
  EXPECT_NE(std::string(FailureText()).find("did not answer a scan request within 500 ms"), std::string::npos)
      << FailureText();
  ASSERT_EQ(silent.sent.size(), 1u) << "nothing is streamed to a unit that was not found";
}

TEST_F(IdnStreamTest, MalformedAnswersAreBadReplies) {
  const Bytes cutResponse = Bytes{0x11, 0x00, 0x00, 0x00, 40, 0x10, 0x01, 0x00, 1, 2, 3};
  const struct {
    const char *why;
    Bytes answer;
  } cases[] = {
      {"too short for a packet header", {0x11, 0x00}},
      {"a scan response cut short", cutResponse},
      {"a scan response with an impossible size", {0x11, 0x00, 0x00, 0x00, 12, 0x10, 0x01, 0x00}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.why);
    LoopbackDatagrams broken(clock);
    broken.AddUnit(kUnit, [&](std::span<const std::uint8_t>, std::span<std::uint8_t> out) {
      std::copy(c.answer.begin(), c.answer.end(), out.begin());
      return c.answer.size();
    });
    ListSource source({Points(20)});
    ClearFailureText();
    const Status played = PlayIdn(source, broken, kUnit, clock, settings, options, stop, status);
    ASSERT_FALSE(played);
    EXPECT_EQ(played.error(), Cause::BadReply);
    EXPECT_TRUE(HasFailureText());
  }
}

TEST_F(IdnStreamTest, AnswersOfOtherRequestsOrFromOtherAddressesAreNotTheAnswer) {
  RecordingSink otherSink;
  ServiceModel other(Unit(), Services(), otherSink);
  const struct {
    const char *why;
    Endpoint from;
    std::uint16_t sequenceShift;
  } cases[] = {
      {"an answer to an earlier request", kUnit, 1},
      {"another unit answering", {.address = 0x0A000063, .port = kHelloPort}, 0},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.why);
    LoopbackDatagrams stale(clock);
    stale.AddUnit(kUnit, [&](std::span<const std::uint8_t> in, std::span<std::uint8_t> out) {
      std::vector<std::uint8_t> request(in.begin(), in.end());
      request[3] = static_cast<std::uint8_t>(request[3] - c.sequenceShift);
      return other.Receive(request, clock.Now(), out);
    });
    stale.ReplyFrom(kUnit, c.from);
    ListSource source({Points(20)});
    const Clock::TimePoint start = clock.Now();
    const Status played = PlayIdn(source, stale, kUnit, clock, settings, options, stop, status);
    ASSERT_FALSE(played);
    EXPECT_EQ(played.error(), Cause::TimedOut);
    EXPECT_EQ(clock.Now() - start, settings.replyTimeout);
  }
}

TEST_F(IdnStreamTest, AUnitThatTakesNoStreamNowRefuses) {
  for (const std::uint8_t unitStatus :
       {std::uint8_t{scan_status::kRealtime | scan_status::kOccupied},
        std::uint8_t{scan_status::kRealtime | scan_status::kOffline}, std::uint8_t{0}}) {
    SCOPED_TRACE(unitStatus);
    RecordingSink busySink;
    ServiceModel busy(Unit(unitStatus), Services(), busySink);
    LoopbackDatagrams toBusy(clock);
    toBusy.AddModel(kUnit, busy);
    ListSource source({Points(20)});
    const Status played = PlayIdn(source, toBusy, kUnit, clock, settings, options, stop, status);
    ASSERT_FALSE(played);
    EXPECT_EQ(played.error(), Cause::DacRefused);
    EXPECT_TRUE(busySink.frames.empty());
  }
}

TEST_F(IdnStreamTest, StopBetweenFramesEndsDarkAndClosesAtOnce) {
  ListSource source(LitFrames(100, 3000));
  source.stop = &stop;
  source.stopAt = 4;
  ASSERT_TRUE(Play(source)) << FailureText();
  const Clock::TimePoint stoppedAt = clock.Now();
  ASSERT_EQ(sink.frames.size(), 5u) << "four frames and the dark end";
  ASSERT_EQ(sink.closes.size(), 1u);
  EXPECT_EQ(sink.closes[0].at, stoppedAt);
  EXPECT_LT(stoppedAt - sink.frames[3].arrived, 1ms) << "the last frame is not played out";
  EXPECT_EQ(sink.frames[4].timestamp, sink.frames[3].timestamp + sink.frames[3].duration)
      << "dark right after what was sent";
  ExpectEndedDarkAndClean();
}

TEST_F(IdnStreamTest, StopWhileWaitingEndsDarkAndClosesWithinAWaitsSlice) {
  // Frames of one second each; stop comes 1.25 seconds in.
  ListSource source(LitFrames(10, 30000));
  const Clock::TimePoint stopAt = clock.Now() + 1250ms;
  StoppingClock stopping(clock, stop, stopAt);
  ASSERT_TRUE(Play(source, stopping)) << FailureText();
  ASSERT_EQ(sink.closes.size(), 1u);
  EXPECT_GE(sink.closes[0].at, stopAt);
  EXPECT_LE(sink.closes[0].at, stopAt + 5ms);
  EXPECT_EQ(sink.frames.size(), 3u) << "two frames and the dark end";
  ExpectEndedDarkAndClean();
}

TEST_F(IdnStreamTest, AnEmptySourceOpensNothing) {
  ListSource source({});
  ASSERT_TRUE(Play(source)) << FailureText();
  EXPECT_TRUE(sink.frames.empty());
  EXPECT_EQ(datagrams.sent.size(), 1u) << "the scan alone: the unit has no session to end";
  EXPECT_FALSE(model.InSession());
}

TEST_F(IdnStreamTest, ALongFrameKeepsTheSessionAlive) {
  // Three seconds of one frame: the unit would end a session silent for one.
  ListSource source({Lit(90000)});
  ASSERT_TRUE(Play(source)) << FailureText();
  EXPECT_TRUE(sink.faults.empty());
  Clock::TimePoint last{};
  std::size_t keepAlives = 0;
  for (const SentMessage &m : SentMessages(datagrams.sent)) {
    if (!test::IsRealtime(m)) {
      continue;
    }
    if (last != Clock::TimePoint{}) {
      EXPECT_LE(m.at - last, 255ms);
    }
    last = m.at;
    keepAlives += m.hasMessage && m.message.chunkType == chunk_type::kVoid && !m.message.configurationOrLast ? 1 : 0;
  }
  EXPECT_GE(keepAlives, 11u);
  ExpectEndedDarkAndClean();
}

TEST_F(IdnStreamTest, AWaveOfMoreThanItsDatagramsCarryAtTheRateIsRefused) {
  options.mode = StreamMode::Wave;
  settings.pointsPerSecond = 1'000'000;
  ListSource source({Lit(300)});
  ClearFailureText();
  const Status played = Play(source);
  ASSERT_FALSE(played);
  EXPECT_EQ(played.error(), Cause::TooLarge);
  EXPECT_NE(std::string(FailureText()).find("do not fit its datagrams"), std::string::npos) << FailureText();
  EXPECT_TRUE(datagrams.sent.empty());
}

TEST_F(IdnStreamTest, AWavePlaysEveryPointInOrderPacedAtTheRate) {
  options.mode = StreamMode::Wave;
  std::vector<std::vector<OutputPoint>> frames;
  std::vector<OutputPoint> all;
  for (int i = 0; i < 120; ++i) {
    frames.push_back(Lit(static_cast<std::size_t>(i % 7 == 0 ? 1 : 13 + (i * 131) % 2500), i));
    all.insert(all.end(), frames.back().begin(), frames.back().end());
  }
  ListSource source(frames);
  const Clock::TimePoint start = clock.Now();
  ASSERT_TRUE(Play(source)) << FailureText();

  const std::vector<OutputPoint> shown = sink.AllPoints();
  ASSERT_GT(shown.size(), all.size());
  EXPECT_TRUE(std::equal(all.begin(), all.end(), shown.begin())) << "every point, in order, once";
  std::uint64_t before = 0;
  for (std::size_t i = 0; i < sink.frames.size(); ++i) {
    SCOPED_TRACE(testing::Message() << "chunk " << i);
    const auto &chunk = sink.frames[i];
    EXPECT_TRUE(chunk.wave);
    EXPECT_GE(chunk.duration, FrameChunkHeader::kShortestWave);
    EXPECT_EQ(chunk.duration, Microseconds(before + chunk.points.size(), 30000) - Microseconds(before, 30000));
    EXPECT_EQ(chunk.timestamp - sink.frames[0].timestamp, Microseconds(before, 30000)) << "without a gap";
    const Clock::TimePoint due = start + std::chrono::microseconds(Microseconds(before, 30000));
    EXPECT_LE(chunk.arrived, due);
    EXPECT_GE(chunk.arrived, due - options.lead - 5ms);
    EXPECT_EQ(chunk.shownAt, due);
    before += chunk.points.size();
  }
  EXPECT_EQ(status.pointsSent.load(), all.size());
  EXPECT_EQ(model.Counts().ignored, 0u);
  ExpectEndedDarkAndClean();
}

// How a play ends; each leaves the unit dark and the stream closed after
// all that was sent.
enum class Ending : std::uint8_t { LastFrame, StopBetweenFrames, StopWhileWaiting, FrameTooLong, AnswersStop };

struct EndCase {
  const char *name;
  StreamMode mode;
  Ending ending;
  // Empty for a play that ends well.
  const char *words;
};

void PrintTo(const EndCase &row, std::ostream *out) { *out << row.name; }

class IdnStreamEndTest : public IdnStreamTest, public testing::WithParamInterface<EndCase> {};

TEST_P(IdnStreamEndTest, LeavesTheUnitDarkAndTheCloseAfterAllThatWasSent) {
  const EndCase &c = GetParam();
  options.mode = c.mode;
  std::vector<std::vector<OutputPoint>> frames = LitFrames(100, 300);
  const Clock::TimePoint start = clock.Now();
  Clock::TimePoint stopAt = Clock::TimePoint::max();
  switch (c.ending) {
    case Ending::LastFrame:
      frames.resize(20);
      break;
    case Ending::StopBetweenFrames:
      break;
    case Ending::StopWhileWaiting:
      stopAt = start + 105ms;
      break;
    case Ending::FrameTooLong:
      // At 1000 points a second: 16.7 seconds of frame is all IDN carries.
      settings.pointsPerSecond = 1000;
      frames.resize(5);
      frames.push_back(Lit(20000));
      break;
    case Ending::AnswersStop:
      datagrams.CutFrom(kUnit, start + 150ms, false);
      break;
  }
  ListSource source(frames);
  if (c.ending == Ending::StopBetweenFrames) {
    source.stop = &stop;
    source.stopAt = 10;
  }
  StoppingClock stopping(clock, stop, stopAt);
  ClearFailureText();
  const Status played = Play(source, stopping);
  if (c.words[0] == '\0') {
    ASSERT_TRUE(played) << FailureText();
  } else {
    ASSERT_FALSE(played);
    EXPECT_NE(std::string(FailureText()).find(c.words), std::string::npos) << FailureText();
  }
  ExpectEndedDarkAndClean();
}

const EndCase kEndCases[] = {
    {"FramesToTheLast", StreamMode::Frames, Ending::LastFrame, ""},
    {"FramesStoppedBetweenFrames", StreamMode::Frames, Ending::StopBetweenFrames, ""},
    {"FramesStoppedWhileWaiting", StreamMode::Frames, Ending::StopWhileWaiting, ""},
    {"FramesWithOneTooLongForIdn", StreamMode::Frames, Ending::FrameTooLong, "longer than IDN carries"},
    {"FramesToAUnitWhoseAnswersStop", StreamMode::Frames, Ending::AnswersStop, "the IDN unit stopped answering"},
    {"WaveToTheLast", StreamMode::Wave, Ending::LastFrame, ""},
    {"WaveStoppedBetweenFrames", StreamMode::Wave, Ending::StopBetweenFrames, ""},
    {"WaveStoppedWhileWaiting", StreamMode::Wave, Ending::StopWhileWaiting, ""},
    {"WaveToAUnitWhoseAnswersStop", StreamMode::Wave, Ending::AnswersStop, "the IDN unit stopped answering"},
};

INSTANTIATE_TEST_SUITE_P(Endings, IdnStreamEndTest, testing::ValuesIn(kEndCases),
                         [](const testing::TestParamInfo<EndCase> &row) { return std::string(row.param.name); });

// A unit that vanishes, and so a player that stops sending as far as the
// unit can tell: the player ends within the reply timeout, and the unit,
// shown each frame once, is dark once the last one it had has played.
struct ModeCase {
  const char *name;
  StreamMode mode;
};

void PrintTo(const ModeCase &row, std::ostream *out) { *out << row.name; }

class IdnStreamVanishTest : public IdnStreamTest, public testing::WithParamInterface<ModeCase> {};

TEST_P(IdnStreamVanishTest, EndsThePlayInTimeAndLeavesTheUnitDark) {
  options.mode = GetParam().mode;
  settings.replyTimeout = 1000ms;
  ListSource source(LitFrames(300, 300));
  const Clock::TimePoint cut = clock.Now() + 1234ms;
  datagrams.CutFrom(kUnit, cut, true);
  ClearFailureText();
  const Status played = Play(source);
  ASSERT_FALSE(played);
  EXPECT_EQ(played.error(), Cause::TimedOut);
  EXPECT_NE(std::string(FailureText()).find("the IDN unit stopped answering"), std::string::npos) << FailureText();
  EXPECT_LE(clock.Now(), cut + 1000ms);
  EXPECT_GE(clock.Now(), cut + 1000ms - 200ms) << "its last answer was to a ping just before";

  // A second on, the unit has timed its silent sender out as well.
  model.Advance(clock.Now() + kSessionTimeout);
  ASSERT_FALSE(sink.frames.empty());
  const auto &last = sink.frames.back();
  ASSERT_EQ(sink.idles.size(), 1u);
  EXPECT_EQ(sink.idles[0].at, last.shownAt + std::chrono::microseconds(last.duration));
  EXPECT_LE(sink.idles[0].at, cut + options.lead + 10ms) << "within the last frame's time and the lead";
  EXPECT_FALSE(model.Lit(0));
  ASSERT_FALSE(sink.faults.empty());
  EXPECT_EQ(sink.faults.back().kind, Fault::SilentSender);
}

INSTANTIATE_TEST_SUITE_P(Modes, IdnStreamVanishTest,
                         testing::Values(ModeCase{"Frames", StreamMode::Frames}, ModeCase{"Wave", StreamMode::Wave}),
                         [](const testing::TestParamInfo<ModeCase> &row) { return std::string(row.param.name); });

TEST(ScanForUnits, FindsEachUnitOnceAndPassesOverOtherAnswers) {
  FakeClock clock;
  RecordingSink sink;
  ServiceModel first(Unit(), Services(), sink);
  ScanResponse secondUnit = Unit();
  secondUnit.name = FixedName::Of("Second");
  ServiceModel second(secondUnit, Services(), sink);
  LoopbackDatagrams datagrams(clock);
  datagrams.AddModel(kUnit, first);
  datagrams.AddUnit({.address = 0x0A000009, .port = kHelloPort},
                    [](std::span<const std::uint8_t>, std::span<std::uint8_t> out) {
                      out[0] = 0x11;
                      return std::size_t{3};
                    });
  const Endpoint secondAt{.address = 0x0A000007, .port = kHelloPort};
  datagrams.AddModel(secondAt, second);
  // Answers twice, as a unit on two interfaces may.
  datagrams.AddModel(secondAt, second);

  const Clock::TimePoint start = clock.Now();
  const auto found = ScanForUnits(datagrams, {.address = test::kBroadcast, .port = kHelloPort}, clock, 300ms);
  ASSERT_TRUE(found);
  ASSERT_EQ(found->size(), 2u);
  EXPECT_EQ((*found)[0].from, kUnit);
  EXPECT_EQ((*found)[0].unit, Unit());
  EXPECT_EQ((*found)[1].from, secondAt);
  EXPECT_EQ((*found)[1].unit.name.View(), "Second");
  EXPECT_EQ(clock.Now() - start, 300ms) << "gathers for the time given";
}

TEST(ScanForUnits, NoAnswerIsAnEmptyList) {
  FakeClock clock;
  LoopbackDatagrams datagrams(clock);
  const auto found = ScanForUnits(datagrams, kUnit, clock, 100ms);
  ASSERT_TRUE(found);
  EXPECT_TRUE(found->empty());
  ASSERT_EQ(datagrams.sent.size(), 1u);
  EXPECT_EQ(datagrams.sent[0].bytes, (Bytes{0x10, 0x00, 0x00, 0x00}));
}

}  // namespace
}  // namespace qln::output::idn
