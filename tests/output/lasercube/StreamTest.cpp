// SPDX-License-Identifier: MIT
// The player against the LaserCube model over in-process datagrams, all on
// one fake clock: minutes of show in simulated time, every deadline exact.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "ModelNetwork.h"
#include "ShownSamples.h"
#include "common/FailureText.h"
#include "output/FakeClock.h"
#include "output/NumberedShow.h"
#include "output/lasercube/CommandBytes.h"
#include "output/lasercube/DeviceModel.h"
#include "output/lasercube/LaserCubeStream.h"
#include "output/lasercube/Ports.h"
#include "output/lasercube/ScanForLaserCubes.h"
#include "support/CaseName.h"
#include "support/StatusTesting.h"

namespace qln::output::lasercube {
namespace {

using namespace std::chrono_literals;
using output::test::FakeClock;
using test::kBroadcast;
using test::ModelNetwork;
using test::NumberedPoint;
using test::ShownSamples;

// Runs whole plays through PlayLaserCube and whole scans through ScanForLaserCubes, and judges
// them by what the device model did. Rig ties the parts together: the player sends numbered points
// through the model network, the model shows them to a sink on the same fake clock, and the tests
// compare the sink, the model's counters and the player's status. A test sets its stop or fault
// before Play, which returns once the play is over. RunOn then lets the device play out what it
// still holds, so checks made after it also cover what happens once the sender is silent.
constexpr Endpoint kDevice{.address = 0x0A000007, .port = kCommandPort};

// The default top rate equals the fastest steady play below, so no rate there is refused. The
// serial number shows up again in the name the scan gives the device.
FullInfo Identity(std::uint32_t fastest = 100000) {
  FullInfo info;
  info.rate = 30000;
  info.maxRate = fastest;
  info.bufferSize = 6000;
  info.bufferFree = 6000;
  info.serial = {0x02, 0x51, 0x4C, 0x4E, 0x00, 0x02};
  info.SetModelName("LaserCube 2W");
  return info;
}

// The longest the samples queued in the device may take to play: what a
// player that dies without a word leaves lit.
Clock::Duration MostQueued(std::uint32_t rate) { return rate >= 20000 ? 50ms : 100ms; }

Clock::Duration TimeOf(std::uint64_t samples, std::uint32_t rate) {
  // Multiplying before dividing keeps the fraction of a second in whole numbers: 1500 samples at
  // 30000 a second are 50,000,000 ns, or 50 ms. Dividing first would give 0.
  return Clock::Duration(static_cast<Clock::Duration::rep>(samples * 1'000'000'000 / rate));
}

using NumberedShow = output::test::NumberedShowOf<NumberedPoint>;

// The stream's clock, which sets `stop` once the time asked for reaches
// `stopAt`, as a user's stop from another thread is seen when the stream
// next looks.
class StoppingClock final : public Clock {
 public:
  StoppingClock(FakeClock &clock, std::atomic<bool> &stop) : clock_(clock), stop_(stop) {}
  TimePoint Now() const noexcept override {
    const TimePoint now = clock_.Now();
    if (now >= stopAt) {
      // The flag is set through a reference, which a const method may do. The time returned is the
      // one compared with stopAt, so the caller sees the stop no later than the time that caused
      // it.
      stop_ = true;
    }
    return now;
  }
  // Sleeping past stopAt does not set the flag; the next call to Now() does.
  void SleepUntil(TimePoint deadline) noexcept override { clock_.SleepUntil(deadline); }
  TimePoint stopAt = TimePoint::max();

 private:
  FakeClock &clock_;
  std::atomic<bool> &stop_;
};

// A stream to a LaserCube model on one fake clock.
struct Rig {
  explicit Rig(const FullInfo &identity = Identity()) : model(clock, sink, identity) {
    clock.Advance(5s);
    network.AddDevice(kDevice.address, model);
  }
  Status Play(FrameSource &show, std::uint32_t rate) {
    settings.pointsPerSecond = rate;
    // The text outlives a single play, so without this a test could read the words of an earlier
    // failure.
    ClearFailureText();
    return PlayLaserCube(show, commands, data, kDevice, stopping, settings, stop, status);
  }
  // Counted from the time of this call, so it belongs before Play, which moves the clock.
  void StopAfter(Clock::Duration after) { stopping.stopAt = clock.Now() + after; }
  // Lets the device's time run on long after the play, as it would once
  // its sender is gone.
  void RunOn() {
    clock.Advance(2s);
    // Moving the clock does not by itself run the model; this call has it deal with the time that
    // has passed.
    model.CatchUp();
  }

  // The order of these members matters, as they are built from top to bottom: the stopping clock
  // needs the clock and the flag, the model needs the clock and the sink, and the two sockets come
  // from the network.
  FakeClock clock;
  std::atomic<bool> stop{false};
  StoppingClock stopping{clock, stop};
  ShownSamples sink;
  DeviceModel model;
  ModelNetwork network{clock};
  Datagrams &commands = network.Socket();
  Datagrams &data = network.Socket();
  StreamSettings settings;
  PlayStatus status;
};

struct SteadyCase {
  std::string name;
  std::uint32_t rate;
  Clock::Duration length;
};

void PrintTo(const SteadyCase &row, std::ostream *out) { *out << row.name; }

class LaserCubeSteadyPlay : public testing::TestWithParam<SteadyCase> {};

TEST_P(LaserCubeSteadyPlay, ShowsEveryPointInOrderAtTheRateWithAShortBufferAndNoMistake) {
  const SteadyCase &c = GetParam();
  Rig rig;
  rig.StopAfter(c.length);
  NumberedShow show(300);
  EXPECT_EQ(rig.Play(show, c.rate), qln::test::kOk) << FailureText();
  rig.RunOn();

  EXPECT_FALSE(rig.sink.FirstWrong().has_value()) << "point " << *rig.sink.FirstWrong();
  const auto seconds = std::chrono::duration<double>(c.length).count();
  // Allows for 10 ms of points missing at the start and the stop: of the 3,600,000 due in two
  // minutes at 30000 a second, 300 may be absent.
  EXPECT_GE(static_cast<double>(rig.sink.Lit()), c.rate * seconds - c.rate / 100.0);
  // Not an equality, since a stop may discard points that were sent but not yet shown.
  EXPECT_LE(rig.sink.Lit(), rig.status.pointsSent.load());
  EXPECT_EQ(rig.model.Underruns(), 0u);
  EXPECT_EQ(rig.status.underruns.load(), 0u);
  EXPECT_EQ(rig.status.refusals.load(), 0u);
  EXPECT_TRUE(rig.sink.violations.empty()) << rig.sink.violations.front();
  // The queue is measured in time and not in samples: at 30000 a second 50 ms are 1500 samples,
  // far below the 6000 the device could hold.
  EXPECT_LE(TimeOf(rig.model.PeakHeld(), c.rate), MostQueued(c.rate)) << rig.model.PeakHeld() << " samples";
  EXPECT_FALSE(rig.model.OutputOn());
  const double shownFor = std::chrono::duration<double>(rig.sink.LastLitAt() - rig.sink.FirstLitAt()).count();
  // Counts the gaps between points, one fewer than the points themselves, and lets the measured
  // rate differ from the asked one by half a percent. A burst or a pause that the total would hide
  // shows here.
  EXPECT_NEAR(static_cast<double>(rig.sink.Lit() - 1) / shownFor / c.rate, 1.0, 0.005);
}

// The rates lie on both sides of the 20000 at which MostQueued changes: 10000 a second may queue
// 100 ms and 20000 only 50 ms, which is 1000 samples in both cases.
INSTANTIATE_TEST_SUITE_P(Rates, LaserCubeSteadyPlay,
                         testing::Values(SteadyCase{"1000PointsASecond", 1000, 20s},
                                         SteadyCase{"10000PointsASecond", 10000, 20s},
                                         SteadyCase{"20000PointsASecond", 20000, 20s},
                                         SteadyCase{"30000PointsASecondForTwoMinutes", 30000, 120s},
                                         SteadyCase{"100000PointsASecond", 100000, 20s}),
                         qln::test::CaseName());

// However a play ends, the output is off and the beam was dark before it,
// with no underrun and no mistake.
struct EndCase {
  std::string name;
  std::size_t pointsPerFrame;
  std::uint64_t frames;        // ~0 endless
  Clock::Duration sourceGone;  // the source ends then; 0 never
  Clock::Duration stopAt;      // max: never
};

void PrintTo(const EndCase &row, std::ostream *out) { *out << row.name; }

class LaserCubeEachEnd : public testing::TestWithParam<EndCase> {};

TEST_P(LaserCubeEachEnd, LeavesTheOutputOffAndTheBeamDark) {
  const EndCase &c = GetParam();
  Rig rig;
  const Clock::TimePoint start = rig.clock.Now();
  // The largest duration stands for no stop and must not be added to a time, as the sum would
  // overflow.
  if (c.stopAt != Clock::Duration::max()) {
    rig.StopAfter(c.stopAt);
  }
  NumberedShow show(c.pointsPerFrame, c.frames, c.sourceGone > 0s ? &rig.clock : nullptr, start + c.sourceGone);
  EXPECT_EQ(rig.Play(show, 30000), qln::test::kOk) << FailureText();
  // Checked before RunOn as well, so the output has to be off when Play returns and not merely
  // some time later.
  EXPECT_FALSE(rig.model.OutputOn());
  rig.RunOn();

  EXPECT_FALSE(rig.model.OutputOn());
  EXPECT_EQ(rig.model.Underruns(), 0u);
  EXPECT_EQ(rig.status.underruns.load(), 0u);
  EXPECT_TRUE(rig.sink.violations.empty()) << rig.sink.violations.front();
  EXPECT_FALSE(rig.sink.FirstWrong().has_value());
  // With nothing lit there is no beam to darken and no last point to compare, as in the rows that
  // stop at once or have no points.
  if (rig.sink.Lit() == 0) {
    return;
  }
  ASSERT_TRUE(rig.sink.BlankedAt().has_value());
  EXPECT_GE(*rig.sink.BlankedAt(), rig.sink.LastAt());
  if (c.stopAt != Clock::Duration::max()) {
    // Dark within 2 ms of the stop, the buffer cleared.
    EXPECT_LE(*rig.sink.BlankedAt(), start + c.stopAt + 2ms);
    EXPECT_EQ(rig.model.Held(), 0u);
  } else {
    // Dark samples where the show ended, shown before the output went off.
    ASSERT_TRUE(rig.sink.Last().has_value());
    EXPECT_TRUE(rig.sink.Last()->IsDark());
    // The closing dark samples stay where the last lit one was, so the beam goes out in place
    // before it can move.
    EXPECT_EQ(rig.sink.Last()->x, rig.sink.LastLit()->x);
    EXPECT_EQ(rig.sink.Last()->y, rig.sink.LastLit()->y);
    EXPECT_GE(rig.sink.Dark(), 1u);
    // A show that ends by itself has to be shown to its last point. The dark samples are no part
    // of pointsSent, or the two counts would differ.
    EXPECT_EQ(rig.sink.Lit(), rig.status.pointsSent.load());
  }
}

constexpr auto kNever = Clock::Duration::max();

// Thirty frames of 100 points last 100 ms at 30000 a second, so the first row ends by itself; ~0
// frames need a source that ends or a stop. The stop at 1234567 us falls between whole
// milliseconds.
INSTANTIATE_TEST_SUITE_P(Rows, LaserCubeEachEnd,
                         testing::Values(EndCase{"ByItsLastFrame", 100, 30, 0s, kNever},
                                         EndCase{"ByAOnePointFrame", 1, 1, 0s, kNever},
                                         EndCase{"ByItsSourceEndingEarly", 100, ~0ull, 750ms, kNever},
                                         EndCase{"ByAStopWhileItPlays", 100, ~0ull, 0s, 1234567us},
                                         EndCase{"ByAStopBeforeAnySample", 100, ~0ull, 0s, 0s},
                                         EndCase{"ByAStopAfterEmptyFrames", 0, ~0ull, 0s, 500ms},
                                         EndCase{"WithNothingToShow", 100, 0, 0s, kNever}),
                         qln::test::CaseName());

struct VanishCase {
  std::string name;
  Clock::Duration at;  // from the start
  std::chrono::milliseconds timeout;
  std::uint64_t frames;  // of 100 points; ~0 endless
  std::string words;     // how the failure's words begin
};

void PrintTo(const VanishCase &row, std::ostream *out) { *out << row.name; }

class LaserCubeVanished : public testing::TestWithParam<VanishCase> {};

// A device gone without a word ends the play within the timeout, in words;
// what it was sent before plays out lit for no longer than the buffer is
// kept.
TEST_P(LaserCubeVanished, EndsThePlayWithinTheTimeoutInWords) {
  const VanishCase &c = GetParam();
  Rig rig;
  const Clock::TimePoint start = rig.clock.Now();
  rig.network.VanishAt(start + c.at);
  rig.settings.replyTimeout = c.timeout;
  NumberedShow show(100, c.frames);
  EXPECT_EQ(rig.Play(show, 30000), qln::test::Failed(Cause::TimedOut));
  // Compares only as many characters as the row gives, so a row can leave the end of the message
  // open.
  EXPECT_EQ(std::string(FailureText()).substr(0, c.words.size()), c.words) << FailureText();
  // The timeout may run from the last answer, which came no later than the vanishing, so this
  // bound holds from the vanishing on, with 2 ms to spare.
  EXPECT_LE(rig.clock.Now(), start + c.at + c.timeout + 2ms);
  rig.RunOn();
  Clock::TimePoint lastReached{};
  for (const ModelNetwork::Sent &sent : rig.network.SentToDevices()) {
    // The record also holds packets lost after the vanishing, so the time decides which ones
    // arrived. They are in the order sent, which makes the last match the latest.
    if (sent.port == DevicePort::Data && sent.at < start + c.at) {
      lastReached = sent.at;
    }
  }
  if (rig.sink.Lit() > 0) {
    EXPECT_LE(rig.sink.LastLitAt() - lastReached, MostQueued(30000));
  }
}

// The last row's 3000 points take 100 ms, so at 95 ms the device is lost just before the show is
// over, and the play must still fail and not pass for finished.
INSTANTIATE_TEST_SUITE_P(
    Rows, LaserCubeVanished,
    testing::Values(VanishCase{"BeforeItAnswers", 0s, 1000ms, ~0ull,
                               "no LaserCube answers at 10.0.0.7: its info request went unanswered for 1000 ms"},
                    VanishCase{"WhileItPlays", 700ms, 1000ms, ~0ull,
                               "the LaserCube at 10.0.0.7 stopped answering: nothing came back for 1000 ms"},
                    VanishCase{"WhileItPlaysWithAShortTimeout", 700ms, 250ms, ~0ull,
                               "the LaserCube at 10.0.0.7 stopped answering: nothing came back for 250 ms"},
                    VanishCase{"AsTheShowEnds", 95ms, 1000ms, 30, "the LaserCube at 10.0.0.7 stopped answering: "}),
    qln::test::CaseName());

TEST(LaserCubeStream, ARateBeyondTheDevicesFastestIsRefusedBeforeAnythingIsSent) {
  Rig rig(Identity(30000));
  NumberedShow show(100);
  EXPECT_EQ(rig.Play(show, 30001), qln::test::Failed(Cause::DacRefused));
  EXPECT_STREQ(FailureText(), "the LaserCube at 10.0.0.7 shows at most 30000 points a second, not 30001");
  // The one datagram sent is the info request, whose answer holds the top rate. Nothing that would
  // change the device may follow it.
  ASSERT_EQ(rig.network.SentToDevices().size(), 1u);
  EXPECT_EQ(rig.network.SentToDevices()[0].bytes, std::vector<std::uint8_t>{command::kGetFullInfo});
}

TEST(LaserCubeStream, ARateTheDeviceRefusesEndsThePlayInWords) {
  Rig rig;
  // The network turns the model's answer into a failure, so the player has to go by the answer:
  // one refusal counted, no point lit and the output off.
  rig.network.Refuse(command::kSetRate);
  NumberedShow show(100);
  EXPECT_EQ(rig.Play(show, 30000), qln::test::Failed(Cause::DacRefused));
  EXPECT_STREQ(FailureText(), "the LaserCube at 10.0.0.7 refused the rate command (30000 points a second)");
  EXPECT_EQ(rig.status.refusals.load(), 1u);
  EXPECT_EQ(rig.sink.Lit(), 0u);
  EXPECT_FALSE(rig.model.OutputOn());
}

// A packet held back by the network lets the device run dry: the player
// counts the underrun its answer shows, as the device counted it, and
// plays on.
TEST(LaserCubeStream, CountsAnUnderrunAsTheDevicesAnswerShowsIt) {
  Rig rig;
  // Held for 100 ms, the packet comes later than the at most 50 ms of samples queued at this rate
  // can last, so the buffer has to run dry once.
  rig.network.HoldSamplesOnce(rig.clock.Now() + 1s, 100ms);
  rig.StopAfter(3s);
  NumberedShow show(300);
  EXPECT_EQ(rig.Play(show, 30000), qln::test::kOk) << FailureText();
  rig.RunOn();
  EXPECT_EQ(rig.model.Underruns(), 1u);
  EXPECT_EQ(rig.status.underruns.load(), 1u);
  // The gap costs time but no points: those after it continue the numbering.
  EXPECT_FALSE(rig.sink.FirstWrong().has_value());
  ASSERT_EQ(rig.sink.violations.size(), 1u);
  EXPECT_EQ(rig.sink.violations[0].substr(0, 35), "the playback: the buffer ran dry af");
}

TEST(ScanForLaserCubes, FindsEachDeviceOnceAndPassesOverOtherAnswers) {
  FakeClock clock;
  ShownSamples sink;
  DeviceModel first(clock, sink, Identity(30000));
  FullInfo other = Identity(40000);
  other.bufferSize = 1200;
  other.serial = {0xAB, 0xCD, 0xEF, 0x01, 0x23, 0x45};
  other.SetModelName("LaserDock");
  DeviceModel second(clock, sink, other);
  ModelNetwork network(clock);
  network.AddDevice(kDevice.address, first);
  network.AddDevice(0x0A000008, second);
  // Starts like an info answer, with the right command and result, but ends after three bytes, so
  // it must not be listed as a device.
  network.AddStranger({0x0A000009, kCommandPort}, {0x77, 0x00, 0x00});
  Datagrams &socket = network.Socket();

  // The first device is asked twice, by its own address and by the broadcast, and so answers
  // twice; it may still appear once.
  const Endpoint targets[] = {kDevice, {kBroadcast, kCommandPort}};
  const Clock::TimePoint start = clock.Now();
  const auto found = ScanForLaserCubes(socket, targets, clock, 300ms);
  ASSERT_TRUE(found.has_value()) << FailureText();
  ASSERT_EQ(found->size(), 2u);
  EXPECT_EQ((*found)[0].commandPort, kDevice);
  EXPECT_EQ((*found)[0].name, "LaserCube 2W 02:51:4c:4e:00:02");
  EXPECT_EQ((*found)[0].maxRate, 30000u);
  EXPECT_EQ((*found)[0].bufferSize, 6000u);
  EXPECT_EQ((*found)[1].commandPort, (Endpoint{0x0A000008, kCommandPort}));
  EXPECT_EQ((*found)[1].name, "LaserDock ab:cd:ef:01:23:45");
  EXPECT_EQ((*found)[1].maxRate, 40000u);
  EXPECT_EQ((*found)[1].bufferSize, 1200u);
  // The scan uses its whole time even after answers have come, since it cannot know how many
  // devices are still to answer.
  EXPECT_EQ(clock.Now(), start + 300ms);
  EXPECT_FALSE(first.Streaming());
}

TEST(ScanForLaserCubes, NothingAnsweringIsAnEmptyListAndNoTargetAFailureInWords) {
  FakeClock clock;
  ModelNetwork network(clock);
  Datagrams &socket = network.Socket();
  const Endpoint targets[] = {{kBroadcast, kCommandPort}};
  const auto none = ScanForLaserCubes(socket, targets, clock, 100ms);
  // Silence is a result and not an error: the call succeeds with an empty list. Having no target
  // at all is the caller's mistake, and fails.
  ASSERT_TRUE(none.has_value());
  EXPECT_TRUE(none->empty());
  const auto nowhere = ScanForLaserCubes(socket, {}, clock, 100ms);
  ASSERT_FALSE(nowhere.has_value());
  EXPECT_STREQ(FailureText(), "no address to send an info request to");
}

}  // namespace
}  // namespace qln::output::lasercube
