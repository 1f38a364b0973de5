// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "CheckingSink.h"
#include "ModelConnection.h"
#include "common/FailureText.h"
#include "output/FakeClock.h"
#include "output/NumberedShow.h"
#include "output/etherdream/DacExchange.h"
#include "output/etherdream/DacModel.h"
#include "output/etherdream/EtherDreamStream.h"
#include "support/StatusTesting.h"

namespace qln::output::etherdream {
namespace {

using namespace std::chrono_literals;
using output::test::FakeClock;
using test::CheckingSink;
using test::Fault;
using test::KeptViolations;
using test::ModelConnection;
using test::NumberedPoint;

constexpr std::uint16_t kCapacity = 1799;
// Where the DAC is, as the stream's words name it.
constexpr Endpoint kDac{.address = 0xC0A80114, .port = 7765};

// The longest the points queued in the DAC may take to play: what a player
// that dies without a word leaves lit.
Clock::Duration MostQueued(std::uint32_t pointsPerSecond) { return pointsPerSecond >= 20000 ? 50ms : 100ms; }

Clock::Duration TimeOf(std::uint64_t points, std::uint32_t pointsPerSecond) {
  return Clock::Duration(static_cast<Clock::Duration::rep>(points * 1'000'000'000u / pointsPerSecond));
}

using NumberedShow = output::test::NumberedShowOf<NumberedPoint>;

// The stream's clock, which sets `stop` once the time it is asked for has
// passed `stopAt` (counted from the connection's fault, when told), as a
// user's stop from another thread is seen when the stream next looks.
class StoppingClock final : public Clock {
 public:
  StoppingClock(FakeClock &clock, Clock::Duration stopAt, std::atomic<bool> &stop)
      : clock_(clock), stopAt_(stopAt), stop_(stop) {}
  TimePoint Now() const noexcept override {
    const TimePoint now = clock_.Now();
    if (fromFault_ == nullptr || fromFault_->Struck()) {
      if (now >= StopAt()) {
        stop_ = true;
      }
    }
    return now;
  }
  void SleepUntil(TimePoint deadline) noexcept override { clock_.SleepUntil(deadline); }
  void CountFromFault(const ModelConnection &connection) { fromFault_ = &connection; }
  TimePoint StopAt() const { return (fromFault_ != nullptr ? fromFault_->FaultAt() : TimePoint{}) + stopAt_; }

 private:
  FakeClock &clock_;
  Clock::Duration stopAt_;
  std::atomic<bool> &stop_;
  const ModelConnection *fromFault_ = nullptr;
};

// A stream to a DacModel of the Ether Dream 1's buffer on one fake clock.
struct Rig {
  explicit Rig(Clock::Duration stopAt, Fault fault = Fault::None, int faultFrom = 1)
      : stopping(clock, stopAt, stop), connection(model, clock, fault, faultFrom) {}

  Status Play(FrameSource &show, std::uint32_t pointsPerSecond) {
    settings.pointsPerSecond = pointsPerSecond;
    ClearFailureText();
    return PlayEtherDream(show, connection, stopping, settings, kCapacity, stop, status, kDac);
  }
  // Lets the DAC's time run on long after the play, as it would once its
  // host is gone.
  void RunOn() {
    clock.Advance(1s);
    model.CatchUp();
  }

  FakeClock clock;
  std::atomic<bool> stop{false};
  StoppingClock stopping;
  CheckingSink sink;
  KeptViolations violations;
  DacModel model{clock, sink, DacModelSettings{.bufferCapacity = kCapacity}, &violations};
  ModelConnection connection;
  StreamSettings settings;
  PlayStatus status;
};

class SteadyPlay : public ::testing::TestWithParam<std::uint32_t> {};

TEST_P(SteadyPlay, TwentySecondsShowEveryPointInOrderAtTheRateWithAShortBuffer) {
  const std::uint32_t rate = GetParam();
  Rig rig(20s);
  NumberedShow show(300);
  EXPECT_EQ(rig.Play(show, rate), qln::test::kOk) << FailureText();

  EXPECT_FALSE(rig.sink.FirstWrong().has_value()) << "point " << *rig.sink.FirstWrong();
  EXPECT_GE(rig.sink.Shown(), std::uint64_t{rate} * 20 - rate / 100);
  EXPECT_LE(rig.sink.Shown(), rig.status.pointsSent.load());
  EXPECT_EQ(rig.model.Underruns(), 0u);
  EXPECT_EQ(rig.status.underruns.load(), 0u);
  EXPECT_EQ(rig.model.FullReplies(), 0u);
  EXPECT_EQ(rig.model.InvalidCommands(), 0u);
  EXPECT_EQ(rig.status.refusals.load(), 0u);
  EXPECT_TRUE(rig.violations.Lines().empty()) << rig.violations.Lines().front();
  EXPECT_LE(rig.model.PeakFullness(), kCapacity - kCapacity / 8);
  EXPECT_LE(TimeOf(rig.model.PeakFullness(), rate), MostQueued(rate)) << rig.model.PeakFullness() << " points";
  const double seconds = std::chrono::duration<double>(rig.sink.Last() - rig.sink.First()).count();
  const double achieved = static_cast<double>(rig.sink.Shown() - 1) / seconds;
  EXPECT_NEAR(achieved / rate, 1.0, 0.005) << achieved << " points a second";
}

INSTANTIATE_TEST_SUITE_P(Rates, SteadyPlay, ::testing::Values(1000u, 10000u, 20000u, 30000u, 100000u),
                         [](const ::testing::TestParamInfo<std::uint32_t> &row) {
                           return std::to_string(row.param) + "PointsASecond";
                         });

// A player killed, crashed or cut off says nothing more: what the DAC
// holds plays out lit, and must be short.
class KilledPlayer : public ::testing::TestWithParam<std::uint32_t> {};

TEST_P(KilledPlayer, LeavesLitOutputForNoLongerThanTheBufferIsKept) {
  const std::uint32_t rate = GetParam();
  for (const int lastHeard : {19, 40}) {
    SCOPED_TRACE(lastHeard);
    Rig rig(1h, Fault::Vanishes, lastHeard + 1);
    NumberedShow show(300);
    EXPECT_EQ(rig.Play(show, rate), qln::test::Failed(Cause::ConnectionLost));
    rig.RunOn();
    ASSERT_GT(rig.connection.Sent().size(), static_cast<std::size_t>(lastHeard));
    const test::SentCommand last = rig.connection.Sent()[static_cast<std::size_t>(lastHeard) - 1];
    EXPECT_EQ(last.command, 'd');
    EXPECT_LE(rig.sink.Last() - last.at, MostQueued(rate));
    EXPECT_TRUE(rig.sink.Blanked());
  }
}

INSTANTIATE_TEST_SUITE_P(Rates, KilledPlayer, ::testing::Values(1000u, 10000u, 20000u, 30000u, 100000u),
                         [](const ::testing::TestParamInfo<std::uint32_t> &row) {
                           return std::to_string(row.param) + "PointsASecond";
                         });

// However a play ends, the DAC is left dark without having run dry and
// without a command it refuses.
struct EndCase {
  std::string name;
  std::uint64_t frames;        // of 100 points; ~0 endless
  Clock::Duration sourceGone;  // the source ends then; 0 never
  Clock::Duration stopAt;      // from the start, or from the fault
  Fault fault = Fault::None;
  int faultFrom = 1;
};

void PrintTo(const EndCase &row, std::ostream *out) { *out << row.name; }

class EachEnd : public ::testing::TestWithParam<EndCase> {};

TEST_P(EachEnd, LeavesTheDacDarkWithNoUnderrunAndNoRefusal) {
  const EndCase &c = GetParam();
  Rig rig(c.stopAt, c.fault, c.faultFrom);
  if (c.fault != Fault::None) {
    rig.stopping.CountFromFault(rig.connection);
  }
  NumberedShow show(100, c.frames, c.sourceGone > 0s ? &rig.clock : nullptr, Clock::TimePoint{} + c.sourceGone);
  EXPECT_EQ(rig.Play(show, 30000), qln::test::kOk) << FailureText();
  ASSERT_FALSE(rig.connection.Sent().empty());
  const test::SentCommand last = rig.connection.Sent().back();
  EXPECT_EQ(last.command, 's');
  EXPECT_EQ(rig.model.Underruns(), 0u);
  EXPECT_EQ(rig.status.underruns.load(), 0u);
  EXPECT_EQ(rig.model.InvalidCommands(), 0u);
  EXPECT_EQ(rig.status.refusals.load(), 0u);
  EXPECT_TRUE(rig.violations.Lines().empty()) << rig.violations.Lines().front();
  EXPECT_FALSE(rig.sink.FirstWrong().has_value());
  // The DAC's outputs went to 0 V as the stop landed, and nothing more was
  // shown.
  EXPECT_TRUE(rig.sink.Blanked());
  EXPECT_EQ(rig.sink.BlankAt(), last.at);
  const std::uint64_t shown = rig.sink.Shown() + rig.sink.DarkShown();
  rig.RunOn();
  EXPECT_EQ(rig.sink.Shown() + rig.sink.DarkShown(), shown);
  EXPECT_EQ(rig.model.Status().playback, PlaybackState::Idle);

  if (rig.stop) {
    // At once, whatever the stream was waiting for.
    EXPECT_LE(last.at, rig.stopping.StopAt() + kStopSlice);
  } else {
    // The show played out whole, and then dark points where it ended.
    EXPECT_EQ(rig.sink.Shown(), rig.status.framesSent.load() * 100);
    EXPECT_EQ(rig.sink.Shown(), rig.status.pointsSent.load());
    EXPECT_GT(rig.sink.DarkShown(), 0u);
    ASSERT_TRUE(rig.sink.LastPoint().has_value());
    const OutputPoint end = *rig.sink.LastPoint();
    EXPECT_TRUE(end.IsDark());
    EXPECT_EQ(end.x, rig.sink.LastLit()->x);
    EXPECT_EQ(end.y, rig.sink.LastLit()->y);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Ends, EachEnd,
    ::testing::Values(EndCase{"TheLastFrame", 50, 0s, 1h}, EndCase{"AShowShorterThanTheLowMark", 3, 0s, 1h},
                      EndCase{"TheSourceGoneMidPlay", ~0ull, 2s, 1h}, EndCase{"AStopMidPlay", ~0ull, 0s, 1500ms},
                      EndCase{"AStopWhileAReplyIsAwaited", ~0ull, 0s, 20ms, Fault::RepliesLate, 20}),
    [](const ::testing::TestParamInfo<EndCase> &row) { return row.param.name; });

TEST(EtherDreamStream, AShowThatEndsIsPlayedOutWholeAndThenDark) {
  struct Case {
    std::size_t pointsPerFrame;
    std::uint64_t frames;
  };
  // Longer than the buffer, shorter than its low mark, and none at all.
  for (const Case c : {Case{100, 50}, Case{50, 3}, Case{0, 4}}) {
    SCOPED_TRACE(c.pointsPerFrame * c.frames);
    Rig rig(1h);
    NumberedShow show(c.pointsPerFrame, c.frames);
    EXPECT_EQ(rig.Play(show, 30000), qln::test::kOk) << FailureText();
    EXPECT_EQ(rig.sink.Shown(), c.pointsPerFrame * c.frames);
    EXPECT_FALSE(rig.sink.FirstWrong().has_value());
    EXPECT_EQ(rig.status.framesSent.load(), c.frames);
    EXPECT_EQ(rig.connection.Sent().back().command, 's');
    // A show of no points is stopped before it began, and shows nothing.
    EXPECT_EQ(rig.sink.DarkShown() > 0, c.pointsPerFrame > 0);
    EXPECT_EQ(rig.model.InvalidCommands(), 0u);
  }
}

TEST(EtherDreamStream, AFullBufferIsWaitedForAndTriedAgain) {
  Rig rig(3s, Fault::FullOnce, 10);
  NumberedShow show(300);
  EXPECT_EQ(rig.Play(show, 30000), qln::test::kOk) << FailureText();
  EXPECT_FALSE(rig.sink.FirstWrong().has_value());
  EXPECT_EQ(rig.model.Underruns(), 0u);
  EXPECT_EQ(rig.status.refusals.load(), 1u);
  EXPECT_GE(rig.sink.Shown(), 30000u * 3 - 300);
}

TEST(EtherDreamStream, ADacThatRanDryIsPreparedAndPlaysOn) {
  Rig rig(3s, Fault::StallsOnce, 10);
  NumberedShow show(300);
  EXPECT_EQ(rig.Play(show, 30000), qln::test::kOk) << FailureText();
  EXPECT_EQ(rig.model.Underruns(), 1u);
  EXPECT_EQ(rig.status.underruns.load(), 1u);
  EXPECT_EQ(rig.status.refusals.load(), 1u);
  EXPECT_FALSE(rig.sink.FirstWrong().has_value());
  EXPECT_GE(rig.sink.Shown(), 30000u * 3 - 3000 - 300);
}

// The stop's own reply tells of the buffer run dry, and is counted too.
TEST(EtherDreamStream, AnUnderrunIsCountedFromWhicheverReplyTellsOfIt) {
  Rig rig(1h, Fault::StallsTheStop, 1);
  NumberedShow show(100, 20);
  EXPECT_EQ(rig.Play(show, 30000), qln::test::Failed(Cause::DacRefused));
  EXPECT_STREQ(FailureText(), "the DAC refused the stop command (invalid)");
  EXPECT_EQ(rig.model.Underruns(), 1u);
  EXPECT_EQ(rig.status.underruns.load(), 1u);
  EXPECT_EQ(rig.status.refusals.load(), 1u);
  EXPECT_EQ(rig.sink.Shown(), 2000u);
  EXPECT_TRUE(rig.sink.LastPoint()->IsDark());
}

TEST(EtherDreamStream, ADacInEmergencyStopIsNotStartedFromIt) {
  Rig rig(1h);
  ASSERT_EQ(rig.model.Receive(std::vector<std::uint8_t>{0x00}), 1u);
  rig.model.TakeReplies(rig.model.Replies().size());
  NumberedShow show(300);
  EXPECT_EQ(rig.Play(show, 30000), qln::test::Failed(Cause::DacRefused));
  EXPECT_STREQ(FailureText(), "the DAC refused the prepare command (its light engine is in emergency stop)");
  EXPECT_EQ(rig.sink.Shown(), 0u);
  // Told nothing more than the prepare it refused.
  EXPECT_EQ(rig.connection.Sent().size(), 1u);
}

struct FaultCase {
  std::string name;
  Fault fault;
  int faultFrom;
  Cause cause;
  const char *words;
};

void PrintTo(const FaultCase &row, std::ostream *out) { *out << row.name; }

class FaultyDac : public ::testing::TestWithParam<FaultCase> {};

TEST_P(FaultyDac, EndsTheStreamWithItsCauseAndWordsInBoundedTime) {
  const FaultCase &c = GetParam();
  // The stop is the test's own guard: a stream that missed the fault
  // would end only with it, and successfully.
  Rig rig(60s, c.fault, c.faultFrom);
  NumberedShow show(300);
  EXPECT_EQ(rig.Play(show, 30000), qln::test::Failed(c.cause));
  EXPECT_STREQ(FailureText(), c.words);
  ASSERT_GE(rig.connection.Sent().size(), static_cast<std::size_t>(c.faultFrom));
  EXPECT_LE(rig.clock.Now() - rig.connection.FaultAt(), rig.settings.replyTimeout + MostQueued(30000));
  EXPECT_FALSE(rig.sink.FirstWrong().has_value());
  // Never fewer than the DAC told of.
  EXPECT_LE(rig.status.underruns.load(), rig.model.Underruns());
  EXPECT_GE(rig.status.refusals.load() + rig.status.underruns.load(), c.cause == Cause::DacRefused ? 1u : 0u);
  // A DAC left playing would hold a lit beam for as long as its buffer.
  rig.RunOn();
  EXPECT_TRUE(rig.sink.Blanked() || rig.sink.Shown() == 0);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, FaultyDac,
    ::testing::Values(
        FaultCase{"DataAnsweredInvalid", Fault::AnswersInvalid, 10, Cause::DacRefused,
                  "the DAC refused the data command (invalid)"},
        FaultCase{"DataAnsweredStopCondition", Fault::AnswersStopCondition, 10, Cause::DacRefused,
                  "the DAC refused the data command (its light engine is in emergency stop)"},
        FaultCase{"PrepareAnsweredFull", Fault::AnswersFull, 1, Cause::DacRefused,
                  "the DAC refused the prepare command (its buffer is full)"},
        FaultCase{"PrepareAnsweredInvalid", Fault::AnswersInvalid, 1, Cause::DacRefused,
                  "the DAC refused the prepare command (invalid)"},
        FaultCase{"BeginAnsweredStopCondition", Fault::AnswersStopCondition, 3, Cause::DacRefused,
                  "the DAC refused the begin command (its light engine is in emergency stop)"},
        FaultCase{"AnswersGarbage", Fault::AnswersGarbage, 10, Cause::BadReply,
                  "the DAC's reply to the data command is not one the protocol knows (it begins 0x58 0x64)"},
        FaultCase{"AnswersOtherCommand", Fault::AnswersOtherCommand, 10, Cause::BadReply,
                  "the DAC answered command 0x3F when the data command was sent"},
        FaultCase{"ReportsOverfull", Fault::ReportsOverfull, 10, Cause::BadReply,
                  "the DAC reports 65535 points in its buffer of 1799"},
        FaultCase{"ReportsAnIdleEmptyBufferItNeverPlays", Fault::ReportsIdleAndEmpty, 1, Cause::BadReply,
                  "the Ether Dream at 192.168.1.20 reports 0 points in its buffer while idle, having taken 3000 "
                  "points in 0 ms (more than its buffer of 1799 and 30000 points a second could hold): its reports "
                  "cannot be true"},
        FaultCase{"StaysFull", Fault::StaysFull, 10, Cause::TimedOut, "the DAC's buffer stayed full for 1000 ms"},
        FaultCase{"FallsSilent", Fault::FallsSilent, 10, Cause::TimedOut,
                  "no reply from the DAC to the data command within 1000 ms"},
        FaultCase{"KeepsRunningDry", Fault::RunsDry, 10, Cause::DacRefused,
                  "the DAC keeps running dry: 3 times in a row its buffer ran out before it took any points after "
                  "its begin"},
        FaultCase{"Closes", Fault::Closes, 10, Cause::ConnectionLost, "the DAC closed the connection"}),
    [](const ::testing::TestParamInfo<FaultCase> &row) { return row.param.name; });

// The begin goes out once the DAC has taken the low mark's points, whatever
// fullness it reports; a DAC that then takes more than it could hold is
// disbelieved, and told to stop in case it plays after all.
TEST(EtherDreamStream, ADacThatSaysItHoldsNothingIsBegunThenDisbelievedAndStopped) {
  Rig rig(60s, Fault::ReportsIdleAndEmpty, 1);
  NumberedShow show(300);
  EXPECT_EQ(rig.Play(show, 30000), qln::test::Failed(Cause::BadReply));
  std::string commands;
  for (const test::SentCommand &sent : rig.connection.Sent()) {
    commands += static_cast<char>(sent.command);
  }
  EXPECT_EQ(commands, "pdbds");
  EXPECT_LE(rig.status.pointsSent.load(), 2u * kCapacity);
}

// A DAC that runs dry again and again is prepared a bounded number of
// times, each underrun counted, and then given up.
TEST(EtherDreamStream, ADacThatKeepsRunningDryIsPreparedAFewTimesOnly) {
  Rig rig(60s, Fault::RunsDry, 4);
  NumberedShow show(300);
  EXPECT_EQ(rig.Play(show, 30000), qln::test::Failed(Cause::DacRefused));
  std::size_t prepares = 0;
  for (const test::SentCommand &sent : rig.connection.Sent()) {
    prepares += sent.command == 'p' ? 1 : 0;
  }
  EXPECT_EQ(prepares, 3u);
  EXPECT_EQ(rig.model.Underruns(), 3u);
  EXPECT_EQ(rig.status.underruns.load(), 3u);
  EXPECT_EQ(rig.status.refusals.load(), 3u);
  EXPECT_NE(rig.connection.Sent().back().command, 's');
}

}  // namespace
}  // namespace qln::output::etherdream
