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
#include "output/etherdream/DacModel.h"
#include "output/etherdream/EtherDreamStream.h"
#include "support/StatusTesting.h"

namespace qln::output::etherdream {
namespace {

using namespace std::chrono_literals;
using output::test::FakeClock;
using test::CheckingSink;
using test::Fault;
using test::ModelConnection;
using test::NumberedPoint;

constexpr std::uint16_t kCapacity = 1799;

// The show's numbered points in frames of `pointsPerFrame`, endless unless
// given a number of frames.
class NumberedShow final : public FrameSource {
 public:
  explicit NumberedShow(std::size_t pointsPerFrame, std::uint64_t frames = ~0ull)
      : pointsPerFrame_(pointsPerFrame), framesLeft_(frames) {}
  bool NextFrame(std::vector<OutputPoint> &frame) noexcept override {
    if (framesLeft_ == 0) {
      return false;
    }
    --framesLeft_;
    frame.clear();
    for (std::size_t i = 0; i < pointsPerFrame_; ++i) {
      frame.push_back(NumberedPoint(next_++));
    }
    return true;
  }

 private:
  std::size_t pointsPerFrame_;
  std::uint64_t framesLeft_;
  std::uint64_t next_ = 0;
};

// The stream's clock, which sets `stop` once a sleep has passed `stopAt`,
// as a user's stop from another thread is seen when the stream next wakes.
class StoppingClock final : public Clock {
 public:
  StoppingClock(FakeClock &clock, Clock::Duration stopAt, std::atomic<bool> &stop)
      : clock_(clock), stopAt_(clock.Now() + stopAt), stop_(stop) {}
  TimePoint Now() const noexcept override { return clock_.Now(); }
  void SleepUntil(TimePoint deadline) noexcept override {
    clock_.SleepUntil(deadline);
    if (clock_.Now() >= stopAt_) {
      stop_ = true;
    }
  }
  TimePoint StopAt() const { return stopAt_; }

 private:
  FakeClock &clock_;
  TimePoint stopAt_;
  std::atomic<bool> &stop_;
};

// A stream to a DacModel of the Ether Dream 1's buffer on one fake clock.
struct Rig {
  explicit Rig(Clock::Duration stopAt, Fault fault = Fault::None, int faultFrom = 1)
      : stopping(clock, stopAt, stop), connection(model, clock, fault, faultFrom) {}

  Status Play(FrameSource &show, std::uint32_t pointsPerSecond) {
    settings.pointsPerSecond = pointsPerSecond;
    ClearFailureText();
    return PlayEtherDream(show, connection, stopping, settings, kCapacity, stop, status);
  }
  // The longest the stream sleeps between data commands: from seven
  // eighths of the buffer to half of it.
  Clock::Duration SendInterval() const {
    return Clock::Duration((kCapacity - kCapacity / 8 - kCapacity / 2) * 1'000'000'000ll / settings.pointsPerSecond);
  }

  FakeClock clock;
  std::atomic<bool> stop{false};
  StoppingClock stopping;
  CheckingSink sink;
  DacModel model{clock, sink, DacModelSettings{.bufferCapacity = kCapacity}};
  ModelConnection connection;
  StreamSettings settings;
  PlayStatus status;
};

class SteadyPlay : public ::testing::TestWithParam<std::uint32_t> {};

TEST_P(SteadyPlay, TwentySecondsShowEveryPointInOrderAtTheRate) {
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
  EXPECT_LE(rig.model.PeakFullness(), kCapacity);
  const double seconds = std::chrono::duration<double>(rig.sink.Last() - rig.sink.First()).count();
  const double achieved = static_cast<double>(rig.sink.Shown() - 1) / seconds;
  EXPECT_NEAR(achieved / rate, 1.0, 0.005) << achieved << " points a second";
}

INSTANTIATE_TEST_SUITE_P(Rates, SteadyPlay, ::testing::Values(30000u, 100000u),
                         [](const ::testing::TestParamInfo<std::uint32_t> &row) {
                           return std::to_string(row.param) + "PointsASecond";
                         });

TEST(EtherDreamStream, AStopBlanksTheDacWithinOneSendInterval) {
  Rig rig(1500ms);
  NumberedShow show(500);
  EXPECT_EQ(rig.Play(show, 30000), qln::test::kOk);
  ASSERT_FALSE(rig.connection.Sent().empty());
  const test::SentCommand last = rig.connection.Sent().back();
  EXPECT_EQ(last.command, 's');
  EXPECT_LE(last.at, rig.stopping.StopAt() + rig.SendInterval());
  EXPECT_LE(rig.sink.Last(), last.at);

  const std::uint64_t shown = rig.sink.Shown();
  rig.clock.Advance(1s);
  rig.model.CatchUp();
  EXPECT_EQ(rig.sink.Shown(), shown);
  EXPECT_EQ(rig.model.Status().playback, PlaybackState::Idle);
}

TEST(EtherDreamStream, AShowThatEndsIsPlayedOutWhole) {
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
    EXPECT_LE(rig.clock.Now() - rig.sink.Last(), 1ms);
  }
}

TEST(EtherDreamStream, AFullBufferIsWaitedForAndTriedAgain) {
  Rig rig(3s, Fault::FullOnce, 10);
  NumberedShow show(300);
  EXPECT_EQ(rig.Play(show, 30000), qln::test::kOk) << FailureText();
  EXPECT_FALSE(rig.sink.FirstWrong().has_value());
  EXPECT_EQ(rig.model.Underruns(), 0u);
  EXPECT_GE(rig.sink.Shown(), 30000u * 3 - 300);
}

TEST(EtherDreamStream, ADacThatRanDryIsPreparedAndPlaysOn) {
  Rig rig(3s, Fault::StallsOnce, 10);
  NumberedShow show(300);
  EXPECT_EQ(rig.Play(show, 30000), qln::test::kOk) << FailureText();
  EXPECT_EQ(rig.model.Underruns(), 1u);
  EXPECT_EQ(rig.status.underruns.load(), 1u);
  EXPECT_FALSE(rig.sink.FirstWrong().has_value());
  EXPECT_GE(rig.sink.Shown(), 30000u * 3 - 3000 - 300);
}

TEST(EtherDreamStream, ADacInEmergencyStopIsNotStartedFromIt) {
  Rig rig(1h);
  ASSERT_EQ(rig.model.Receive(std::vector<std::uint8_t>{0x00}), 1u);
  rig.model.TakeReplies(rig.model.Replies().size());
  NumberedShow show(300);
  EXPECT_EQ(rig.Play(show, 30000), qln::test::Failed(Cause::DacRefused));
  EXPECT_STREQ(FailureText(), "the DAC refused the prepare command (its light engine is in emergency stop)");
  EXPECT_EQ(rig.sink.Shown(), 0u);
}

struct FaultCase {
  std::string name;
  Fault fault;
  Cause cause;
  const char *words;
};

void PrintTo(const FaultCase &row, std::ostream *out) { *out << row.name; }

class FaultyDac : public ::testing::TestWithParam<FaultCase> {};

TEST_P(FaultyDac, EndsTheStreamWithItsCauseAndWordsInBoundedTime) {
  const FaultCase &c = GetParam();
  // The stop is the test's own guard: a stream that missed the fault
  // would end only with it, and successfully.
  Rig rig(60s, c.fault, 10);
  NumberedShow show(300);
  EXPECT_EQ(rig.Play(show, 30000), qln::test::Failed(c.cause));
  EXPECT_STREQ(FailureText(), c.words);
  ASSERT_GE(rig.connection.Sent().size(), 10u);
  EXPECT_EQ(rig.connection.Sent()[9].command, 'd');
  EXPECT_LE(rig.clock.Now() - rig.connection.FaultAt(), rig.settings.replyTimeout + rig.SendInterval());
  EXPECT_FALSE(rig.sink.FirstWrong().has_value());
}

INSTANTIATE_TEST_SUITE_P(
    Faults, FaultyDac,
    ::testing::Values(
        FaultCase{"AnswersInvalid", Fault::AnswersInvalid, Cause::DacRefused,
                  "the DAC refused the data command (invalid)"},
        FaultCase{"AnswersStopCondition", Fault::AnswersStopCondition, Cause::DacRefused,
                  "the DAC refused the data command (its light engine is in emergency stop)"},
        FaultCase{"AnswersGarbage", Fault::AnswersGarbage, Cause::BadReply,
                  "the DAC's reply to the data command is not one the protocol knows (it begins 0x58 0x64)"},
        FaultCase{"AnswersOtherCommand", Fault::AnswersOtherCommand, Cause::BadReply,
                  "the DAC answered command 0x3F when the data command was sent"},
        FaultCase{"ReportsOverfull", Fault::ReportsOverfull, Cause::BadReply,
                  "the DAC reports 65535 points in its buffer of 1799"},
        FaultCase{"StaysFull", Fault::StaysFull, Cause::TimedOut, "the DAC's buffer stayed full for 1000 ms"},
        FaultCase{"FallsSilent", Fault::FallsSilent, Cause::TimedOut,
                  "no reply from the DAC to the data command within 1000 ms"},
        FaultCase{"Closes", Fault::Closes, Cause::ConnectionLost, "the DAC closed the connection"}),
    [](const ::testing::TestParamInfo<FaultCase> &row) { return row.param.name; });

}  // namespace
}  // namespace qln::output::etherdream
