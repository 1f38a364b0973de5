// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "HeliosModel.h"
#include "Shows.h"
#include "common/FailureText.h"
#include "output/FakeClock.h"
#include "output/helios/HeliosStream.h"
#include "output/helios/PlayHelios.h"
#include "output/helios/SelectHelios.h"
#include "support/StatusTesting.h"

namespace qln::output::helios {
namespace {

using namespace std::chrono_literals;
using output::test::FakeClock;
using test::CheckingSink;
using test::HeliosModel;
using test::ModelBus;
using test::NumberedShow;

// One DAC and the player that plays to it on a thread of its own, each DAC
// on a clock of its own.
struct Side {
  // The model is built from clock and sink, which works because both are declared ahead of it:
  // members are initialised in the order of their declaration.
  explicit Side(const char *name) : model(clock, sink, {.name = name}) {}

  // Writes the rate before the thread starts, so the player finds it set. The thread keeps `this`
  // and the bus by reference, so both must outlive the join. A count of ~0 frames makes a show
  // that in practice ends only through `stop`.
  void Play(UsbBus &bus, std::uint32_t index, std::uint32_t pointsPerSecond, std::uint64_t frames) {
    settings.pointsPerSecond = pointsPerSecond;
    player = std::thread([this, &bus, index, frames] {
      NumberedShow show(300, frames);
      result = PlayHelios(bus, clock, {.index = index, .name = {}}, show, settings, stop, status);
      if (!result) {
        // Copied on the thread that played, before it ends, so that the test can print the words
        // after the join.
        words = FailureText();
      }
    });
  }

  FakeClock clock;
  CheckingSink sink;
  HeliosModel model;
  StreamSettings settings;
  // Set by the test's thread while the player's thread reads it, hence atomic.
  std::atomic<bool> stop{false};
  PlayStatus status;
  std::thread player;
  // Plain members written by the player's thread: read `result` and `words` only after the join.
  Status result;
  std::string words;
};

// Waits, a bounded real time, until `done` holds.
template <typename Done>
bool AwaitReal(Done done) {
  // 30000 tries of 1 ms give at least 30 seconds before it gives up.
  for (int tries = 0; tries < 30000 && !done(); ++tries) {
    std::this_thread::sleep_for(1ms);
  }
  // Asked once more, so that a condition met during the last sleep still counts.
  return done();
}

// Reads what the player's thread wrote without a lock, so call it after the join.
void ExpectPlayedInOrderAndStopped(const Side &side) {
  EXPECT_EQ(side.result, qln::test::kOk) << side.words;
  EXPECT_GT(side.sink.Shown(), 0u);
  EXPECT_FALSE(side.sink.FirstWrong().has_value());
  EXPECT_EQ(side.model.FramesWhileBusy(), 0u);
  EXPECT_EQ(side.model.Underruns(), 0u);
  // Keeps the size() - 2 below from wrapping round when fewer than two commands came.
  ASSERT_GE(side.model.Commands().size(), 2u);
  EXPECT_EQ(side.model.Commands()[side.model.Commands().size() - 2].code, 0x01);
  EXPECT_EQ(side.model.Commands().back().code, 0x02);
  EXPECT_FALSE(side.model.ShutterOpen());
}

// Two endless shows at different rates. 500 frames of 300 points are 5 simulated seconds at 30000
// points a second.
TEST(TwoHeliosDacs, PlayAtOnceEachOnItsOwnThreadAndStopWhenTold) {
  Side left("Stage left");
  Side right("Stage right");
  ModelBus bus({{&left.model}, {&right.model}});
  left.Play(bus, 0, 30000, ~0ull);
  right.Play(bus, 1, 65000, ~0ull);
  // Kept and checked after the joins, so that a wait that runs out still stops both threads.
  const bool played = AwaitReal([&] { return left.status.framesSent >= 500 && right.status.framesSent >= 500; });
  left.stop = true;
  right.stop = true;
  left.player.join();
  right.player.join();
  EXPECT_TRUE(played);
  ExpectPlayedInOrderAndStopped(left);
  ExpectPlayedInOrderAndStopped(right);
}

// Both shows last 6 simulated seconds: 120000 points at 20000 a second and 180000 at 30000.
TEST(TwoHeliosDacs, PlayTheirShowsToTheEndAtOnce) {
  Side left("Stage left");
  Side right("Stage right");
  ModelBus bus({{&left.model}, {&right.model}});
  left.Play(bus, 0, 20000, 400);
  right.Play(bus, 1, 30000, 600);
  left.player.join();
  right.player.join();
  ExpectPlayedInOrderAndStopped(left);
  ExpectPlayedInOrderAndStopped(right);
  EXPECT_EQ(left.sink.Shown(), 400u * 300);
  EXPECT_EQ(right.sink.Shown(), 600u * 300);
}

// The DAC that plays is held by its player; the listing names the other.
TEST(TwoHeliosDacs, AListingBesideAPlayFindsTheDacPlayingInUse) {
  Side playing("Stage left");
  Side idle("Stage right");
  ModelBus bus({{&playing.model}, {&idle.model}});
  playing.Play(bus, 0, 30000, ~0ull);
  ASSERT_TRUE(AwaitReal([&] { return playing.status.framesSent >= 10; }));
  // Lists on the idle side's clock, which leaves the player's clock to its own thread.
  const Expected<std::vector<FoundHelios>> found = FindHeliosDacs(bus, idle.clock);
  // Stops and joins before the ASSERTs on the listing, as a failed ASSERT returns from the test at
  // once.
  playing.stop = true;
  playing.player.join();
  ASSERT_TRUE(found.has_value());
  ASSERT_EQ(found->size(), 2u);
  EXPECT_EQ((*found)[0].name, "");
  EXPECT_EQ((*found)[1].name, "Stage right");
  ExpectPlayedInOrderAndStopped(playing);
}

}  // namespace
}  // namespace qln::output::helios
