// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "HeliosModel.h"
#include "Shows.h"
#include "common/FailureText.h"
#include "output/FakeClock.h"
#include "output/helios/HeliosStream.h"
#include "output/helios/PlayHelios.h"
#include "support/StatusTesting.h"

namespace qln::output::helios {
namespace {

using namespace std::chrono_literals;
using output::test::FakeClock;
using test::CheckingSink;
using test::Fault;
using test::HeliosModel;
using test::ModelBus;
using test::ModelSettings;
using test::NumberedShow;
using test::StoppingClock;

Clock::Duration TimeOf(std::uint64_t points, std::uint32_t pointsPerSecond) {
  return Clock::Duration(static_cast<Clock::Duration::rep>(points * 1'000'000'000u / pointsPerSecond));
}

// What a player that dies leaves lit: the frame the DAC plays and the one
// it holds, some 20 ms each, or a point each at the slowest rates.
Clock::Duration MostHeld(std::uint32_t pointsPerSecond) {
  return 2 * std::max<Clock::Duration>(20ms, TimeOf(1, pointsPerSecond)) + 1ms;
}

// A stream to one model of a Helios DAC, on one fake clock.
struct Rig {
  explicit Rig(ModelSettings modelSettings = {}, Clock::Duration stopAt = 1h)
      : stopping(clock, Clock::TimePoint{} + stopAt, stop), model(stopping, sink, modelSettings), bus({{&model}}) {}

  Status Play(FrameSource &show, std::uint32_t pointsPerSecond) {
    settings.pointsPerSecond = pointsPerSecond;
    ClearFailureText();
    return PlayHelios(bus, stopping, HeliosTarget{}, show, settings, stop, status);
  }
  // Lets the DAC's time run on long after the play, as it would once its
  // host is gone.
  void RunOn() {
    clock.Advance(1s);
    model.CatchUp();
  }
  // The commands the DAC took after it was asked its name, as codes.
  std::vector<std::uint8_t> LastCommands(std::size_t count) const {
    std::vector<std::uint8_t> codes;
    const auto &commands = model.Commands();
    for (std::size_t i = commands.size() - std::min(count, commands.size()); i < commands.size(); ++i) {
      codes.push_back(commands[i].code);
    }
    return codes;
  }

  FakeClock clock;
  std::atomic<bool> stop{false};
  StoppingClock stopping;
  CheckingSink sink;
  HeliosModel model;
  ModelBus bus;
  StreamSettings settings;
  PlayStatus status;
};

const std::vector<std::uint8_t> kStopThenShutter{0x01, 0x02};

// Every frame as the firmware takes it: never sent while it had no room,
// played once, at the rate asked, within the points it takes, and each
// ending on a short USB packet.
void ExpectFramesTheFirmwareTakes(const Rig &rig, std::uint32_t pointsPerSecond) {
  EXPECT_EQ(rig.model.FramesWhileBusy(), 0u);
  EXPECT_EQ(rig.model.FramesDropped(), 0u);
  EXPECT_EQ(rig.model.UnknownCommands(), 0u);
  for (const test::ReceivedFrame &frame : rig.model.Frames()) {
    EXPECT_EQ(frame.flags, kPlayOnce);
    EXPECT_EQ(frame.pointsPerSecond, pointsPerSecond);
    EXPECT_LE(frame.points, kMostFramePoints);
  }
  if (!rig.model.Frames().empty()) {
    ASSERT_TRUE(rig.model.ShutterOpenedAt().has_value());
    EXPECT_LE(*rig.model.ShutterOpenedAt(), rig.model.Frames().front().at);
  }
}

class SteadyPlay : public ::testing::TestWithParam<std::uint32_t> {};

TEST_P(SteadyPlay, TwentySecondsShowEveryPointInOrderAtTheRateWithTwoFramesHeldAtMost) {
  const std::uint32_t rate = GetParam();
  Rig rig({}, 20s);
  NumberedShow show(300);
  EXPECT_EQ(rig.Play(show, rate), qln::test::kOk) << FailureText();

  ExpectFramesTheFirmwareTakes(rig, rate);
  EXPECT_FALSE(rig.sink.FirstWrong().has_value()) << "point " << *rig.sink.FirstWrong();
  EXPECT_GE(rig.sink.Shown() + rate / 50 + 1, std::uint64_t{rate} * 20);
  EXPECT_LE(rig.sink.Shown(), rig.status.pointsSent.load());
  EXPECT_EQ(rig.model.Underruns(), 0u);
  EXPECT_EQ(rig.status.underruns.load(), 0u);
  EXPECT_LE(rig.model.LongestHeld(), MostHeld(rate));
  if (rate >= 100) {
    const double seconds = std::chrono::duration<double>(rig.sink.Last() - rig.sink.First()).count();
    const double achieved = static_cast<double>(rig.sink.Shown() - 1) / seconds;
    EXPECT_NEAR(achieved / rate, 1.0, 0.002) << achieved << " points a second";
  }
  EXPECT_EQ(rig.LastCommands(2), kStopThenShutter);
  EXPECT_FALSE(rig.model.ShutterOpen());
}

INSTANTIATE_TEST_SUITE_P(Rates, SteadyPlay, ::testing::Values(7u, 1000u, 30000u, 65000u, 65535u),
                         [](const ::testing::TestParamInfo<std::uint32_t> &row) {
                           return std::to_string(row.param) + "PointsASecond";
                         });

// A DAC whose clock runs faster or slower than the host's is followed: it
// neither runs dry nor is sent a frame it has no room for.
class DriftingDac : public ::testing::TestWithParam<double> {};

TEST_P(DriftingDac, PlaysOnWithoutRunningDry) {
  Rig rig({.clockRate = GetParam()}, 20s);
  NumberedShow show(300);
  EXPECT_EQ(rig.Play(show, 30000), qln::test::kOk) << FailureText();
  ExpectFramesTheFirmwareTakes(rig, 30000);
  EXPECT_FALSE(rig.sink.FirstWrong().has_value());
  EXPECT_EQ(rig.model.Underruns(), 0u);
  EXPECT_GE(rig.sink.Shown(), 30000u * 20 * 97 / 100 * GetParam());
  EXPECT_LE(rig.model.LongestHeld(), MostHeld(30000) * 105 / 100);
}

INSTANTIATE_TEST_SUITE_P(ClockRates, DriftingDac, ::testing::Values(0.98, 0.999, 1.001, 1.02),
                         [](const ::testing::TestParamInfo<double> &row) {
                           return "Runs" + std::to_string(static_cast<int>(std::lround(row.param * 1000))) +
                                  "PerMilleOfTheHostsTime";
                         });

// The source's frames, whatever their lengths, reach the DAC in frames it
// takes: long ones split, short ones joined, and none ending on a whole
// USB packet, which the firmware would drop together with the next.
struct SizeCase {
  std::string name;
  std::size_t pointsPerFrame;
  std::uint64_t frames;
  std::uint32_t pointsPerSecond;
};

void PrintTo(const SizeCase &row, std::ostream *out) { *out << row.name; }

class FrameSizes : public ::testing::TestWithParam<SizeCase> {};

TEST_P(FrameSizes, ReachTheDacWholeInOrderInFramesItTakes) {
  const SizeCase &c = GetParam();
  Rig rig;
  NumberedShow show(c.pointsPerFrame, c.frames);
  EXPECT_EQ(rig.Play(show, c.pointsPerSecond), qln::test::kOk) << FailureText();
  ExpectFramesTheFirmwareTakes(rig, c.pointsPerSecond);
  EXPECT_EQ(rig.sink.Shown(), c.pointsPerFrame * c.frames);
  EXPECT_FALSE(rig.sink.FirstWrong().has_value());
  EXPECT_EQ(rig.status.framesSent.load(), c.frames);
  EXPECT_EQ(rig.status.pointsSent.load(), c.pointsPerFrame * c.frames);
  EXPECT_EQ(rig.model.Underruns(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Sizes, FrameSizes,
                         ::testing::Values(SizeCase{"FramesLongerThanTheDacTakes", 10000, 4, 65535},
                                           SizeCase{"FramesOfOnePoint", 1, 3000, 30000},
                                           SizeCase{"ShowOfFortyFivePoints", 45, 1, 30000},
                                           SizeCase{"FramesOfFortyFivePointsAtTheirOwnRate", 45, 40, 2250},
                                           SizeCase{"FramesOfOneHundredAndNinePoints", 109, 30, 30000},
                                           SizeCase{"FramesOfThePointsTheFirmwareHolds", kMostFramePoints, 3, 65535}),
                         [](const ::testing::TestParamInfo<SizeCase> &row) { return row.param.name; });

// However a play ends, the DAC is left stopped, dark and its shutter
// closed, never having been sent a frame it had no room for.
struct EndCase {
  std::string name;
  std::uint64_t frames;        // of 100 points; ~0 endless
  Clock::Duration sourceGone;  // the source ends then; 0 never
  Clock::Duration stopAt;
  ModelSettings model = {};
};

void PrintTo(const EndCase &row, std::ostream *out) { *out << row.name; }

class EachEnd : public ::testing::TestWithParam<EndCase> {};

TEST_P(EachEnd, LeavesTheDacStoppedDarkAndItsShutterClosed) {
  const EndCase &c = GetParam();
  Rig rig(c.model, c.stopAt);
  NumberedShow show(100, c.frames, c.sourceGone > 0s ? &rig.clock : nullptr, Clock::TimePoint{} + c.sourceGone);
  EXPECT_EQ(rig.Play(show, 30000), qln::test::kOk) << FailureText();
  EXPECT_EQ(rig.model.FramesWhileBusy(), 0u);
  EXPECT_FALSE(rig.sink.FirstWrong().has_value());
  ASSERT_EQ(rig.LastCommands(2), kStopThenShutter);
  const test::ReceivedCommand stopCommand = rig.model.Commands()[rig.model.Commands().size() - 2];
  EXPECT_FALSE(rig.model.ShutterOpen());
  // Dark once the stop landed, if not before, as a DAC that ran dry is.
  EXPECT_TRUE(rig.sink.Blanked());
  EXPECT_LE(rig.sink.BlankAt(), stopCommand.at);
  const std::uint64_t shown = rig.sink.Shown() + rig.sink.DarkShown();
  rig.RunOn();
  EXPECT_EQ(rig.sink.Shown() + rig.sink.DarkShown(), shown);
  EXPECT_FALSE(rig.model.Playing());

  if (rig.stop) {
    // At once, whatever the stream was waiting for.
    EXPECT_LE(stopCommand.at, rig.stopping.StopAt() + kStopSlice + c.model.timings.interrupt);
    EXPECT_LE(*rig.model.ShutterClosedAt(), stopCommand.at + c.model.timings.interrupt);
  } else {
    // The show played out whole, and then dark points where it ended,
    // which the stop landed on.
    EXPECT_EQ(rig.sink.BlankAt(), stopCommand.at);
    EXPECT_EQ(rig.sink.Shown(), rig.status.framesSent.load() * 100);
    EXPECT_EQ(rig.sink.Shown(), rig.status.pointsSent.load());
    EXPECT_GT(rig.sink.DarkShown(), 0u);
    ASSERT_TRUE(rig.sink.LastPoint().has_value());
    const HeliosPoint end = *rig.sink.LastPoint();
    EXPECT_TRUE(end.IsDark());
    EXPECT_EQ(end.x, rig.sink.LastLit()->x);
    EXPECT_EQ(end.y, rig.sink.LastLit()->y);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Ends, EachEnd,
    ::testing::Values(EndCase{"TheLastFrame", 50, 0s, 1h}, EndCase{"AShowShorterThanOneFrameSent", 3, 0s, 1h},
                      EndCase{"TheSourceGoneMidPlay", ~0ull, 2s, 1h}, EndCase{"AStopMidPlay", ~0ull, 0s, 1500ms},
                      EndCase{"AStopWhileAFrameIsSent", ~0ull, 0s, 1000ms,
                              ModelSettings{.timings = {.interrupt = 500us, .perFrameByte = 100us}}},
                      EndCase{"AStopWhileAReplyIsAwaited", ~0ull, 0s, 1050ms,
                              ModelSettings{.fault = Fault::RepliesLate, .faultAt = Clock::TimePoint{} + 1s}}),
    [](const ::testing::TestParamInfo<EndCase> &row) { return row.param.name; });

TEST(HeliosStream, AShowWithoutPointsSendsNoFrameAndNeverOpensTheShutter) {
  for (const std::uint64_t frames : {0u, 4u}) {
    SCOPED_TRACE(frames);
    Rig rig;
    NumberedShow show(0, frames);
    EXPECT_EQ(rig.Play(show, 30000), qln::test::kOk) << FailureText();
    EXPECT_TRUE(rig.model.Frames().empty());
    EXPECT_FALSE(rig.model.ShutterOpenedAt().has_value());
    EXPECT_EQ(rig.status.framesSent.load(), frames);
    EXPECT_EQ(rig.LastCommands(2), kStopThenShutter);
  }
}

TEST(HeliosStream, AStopWhileTheDacIsOpenedEndsThePlayWithNothingSent) {
  Rig rig({}, 1ms);
  NumberedShow show(300);
  EXPECT_EQ(rig.Play(show, 30000), qln::test::kOk) << FailureText();
  EXPECT_TRUE(rig.model.Frames().empty());
  EXPECT_FALSE(rig.model.ShutterOpenedAt().has_value());
  EXPECT_EQ(rig.status.framesSent.load(), 0u);
  EXPECT_LE(rig.clock.Now(), rig.stopping.StopAt() + kStopSlice);
}

TEST(HeliosStream, RepliesLeftFromAnEarlierProgramArePassedOver) {
  Rig rig({.oldReplies = 3});
  NumberedShow show(300, 20);
  EXPECT_EQ(rig.Play(show, 30000), qln::test::kOk) << FailureText();
  ExpectFramesTheFirmwareTakes(rig, 30000);
  EXPECT_EQ(rig.sink.Shown(), 6000u);
  EXPECT_FALSE(rig.sink.FirstWrong().has_value());
}

// USB slower than the show: the DAC runs dry between frames, and the
// stream counts each time it must have.
TEST(HeliosStream, CountsTheTimesTheDacRanDry) {
  Rig rig({.timings = {.interrupt = 500us, .perFrameByte = 10us}}, 2s);
  NumberedShow show(300);
  EXPECT_EQ(rig.Play(show, 30000), qln::test::kOk) << FailureText();
  EXPECT_EQ(rig.model.FramesWhileBusy(), 0u);
  EXPECT_GT(rig.model.Underruns(), 10u);
  EXPECT_EQ(rig.status.underruns.load(), rig.model.Underruns());
  EXPECT_FALSE(rig.sink.FirstWrong().has_value());
}

class RefusedRate : public ::testing::TestWithParam<std::uint32_t> {};

TEST_P(RefusedRate, IsRefusedInWordsBeforeTheDacIsOpened) {
  Rig rig;
  NumberedShow show(300);
  EXPECT_EQ(rig.Play(show, GetParam()), qln::test::Failed(Cause::DacRefused));
  EXPECT_EQ(FailureText(), "a Helios DAC plays 7 to 65535 points a second, not " + std::to_string(GetParam()));
  EXPECT_EQ(rig.bus.Opens(), 0u);
  EXPECT_TRUE(rig.model.Commands().empty());
}

INSTANTIATE_TEST_SUITE_P(Rates, RefusedRate, ::testing::Values(0u, 6u, 65536u, 100000u),
                         [](const ::testing::TestParamInfo<std::uint32_t> &row) {
                           return std::to_string(row.param) + "PointsASecond";
                         });

struct FaultCase {
  std::string name;
  ModelSettings model;
  Cause cause;
  const char *words;
  bool toldToStop;  // the DAC still listens, and is stopped
};

void PrintTo(const FaultCase &row, std::ostream *out) { *out << row.name; }

class FaultyDac : public ::testing::TestWithParam<FaultCase> {};

TEST_P(FaultyDac, EndsTheStreamWithItsCauseAndWordsInBoundedTimeAndDark) {
  const FaultCase &c = GetParam();
  const Clock::TimePoint faultAt = c.model.faultAt;
  // The stop is the test's own guard: a stream that missed the fault
  // would end only with it, and successfully.
  Rig rig(c.model, 60s);
  NumberedShow show(300);
  EXPECT_EQ(rig.Play(show, 30000), qln::test::Failed(c.cause));
  EXPECT_STREQ(FailureText(), c.words);
  EXPECT_FALSE(rig.stop);
  EXPECT_LE(rig.clock.Now() - faultAt, 3 * rig.settings.replyTimeout);
  EXPECT_EQ(rig.model.FramesWhileBusy(), 0u);
  EXPECT_FALSE(rig.sink.FirstWrong().has_value());
  EXPECT_EQ(rig.LastCommands(2) == kStopThenShutter, c.toldToStop);
  rig.RunOn();
  EXPECT_TRUE(rig.sink.Blanked());
  EXPECT_FALSE(rig.model.Playing());
}

INSTANTIATE_TEST_SUITE_P(
    Faults, FaultyDac,
    ::testing::Values(
        FaultCase{"Unplugged",
                  {.fault = Fault::Unplugged, .faultAt = Clock::TimePoint{} + 2s},
                  Cause::ConnectionLost,
                  "the Helios DAC 0 was unplugged",
                  false},
        FaultCase{"FallsSilent",
                  {.fault = Fault::FallsSilent, .faultAt = Clock::TimePoint{} + 2s},
                  Cause::TimedOut,
                  "the Helios DAC 0 did not take its status request within 1000 ms",
                  false},
        FaultCase{"AnswersGarbage",
                  {.fault = Fault::AnswersGarbage, .faultAt = Clock::TimePoint{} + 2s},
                  Cause::BadReply,
                  "the Helios DAC 0 answered its status request with a reply the protocol does not know (2 bytes, the "
                  "first 0x42)",
                  true},
        FaultCase{"PlaysFarSlowerThanItIsTold",
                  {.clockRate = 0.01},
                  Cause::TimedOut,
                  "the Helios DAC 0 stayed busy for 1000 ms past the end of its frame",
                  true}),
    [](const ::testing::TestParamInfo<FaultCase> &row) { return row.param.name; });

}  // namespace
}  // namespace qln::output::helios
