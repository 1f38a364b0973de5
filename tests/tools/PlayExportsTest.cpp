// SPDX-License-Identifier: MIT
// Plays through the exports from threads of the test, on the DAC emulator:
// a stop from another thread, and a movie deleted while it plays.
#include <gtest/gtest.h>
#include <quillon.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "EmulatorProcess.h"
#include "fixtures/IldaBuilder.h"
#include "support/TempDir.h"

namespace qln::test {
namespace {

using namespace std::chrono_literals;

// Bounded waits for what another thread or process does.
template <typename Condition>
bool Eventually(Condition condition) {
  for (int tries = 0; tries < 500; ++tries) {
    if (condition()) {
      return true;
    }
    std::this_thread::sleep_for(10ms);
  }
  return false;
}

// A play on its own thread, with its result and the words it left there.
struct PlayThread {
  std::atomic<int32_t> result{1};
  std::string words;
  std::thread thread;

  void Start(int32_t dac, int32_t slot) {
    thread = std::thread([this, dac, slot] {
      const int32_t played = QLN_PlayOnDac(dac, slot, 0, -1, 0);
      words = QLN_GetLastError();
      result = played;
    });
  }
};

class PlayExports : public testing::Test {
 protected:
  void SetUp() override {
    emulator = std::make_unique<EmulatorProcess>("etherdream", std::vector<std::string>{}, dir.File("emulator.txt"));
    ASSERT_FALSE(emulator->Port().empty()) << Contents(emulator->Log());
    IldaBuilder movie;
    movie.Frame3D({.totalFrames = 1}, {{1, 2, 3, 0, 1}, {400, 500, 600, 0, 2}, {-700, 800, 900, 0x40, 3}}).EndHeader();
    slot = QLN_Readmovie(dir.Write("movie.ild", movie.Bytes()).c_str());
    ASSERT_GE(slot, 0);
    dac = QLN_OpenDac(emulator->Url().c_str());
    ASSERT_GE(dac, 0) << QLN_GetLastError();
  }
  void TearDown() override {
    QLN_CloseDac(dac);
    QLN_DeleteAllmovies();
  }

  bool Playing() const {
    return QLN_GetDacStatus(dac, QLN_DAC_STATE) == 1 && QLN_GetDacStatus(dac, QLN_DAC_POINTS_SENT) > 0;
  }

  TempDir dir;
  std::unique_ptr<EmulatorProcess> emulator;
  int32_t slot = -1;
  int32_t dac = -1;
};

TEST_F(PlayExports, AStopFromAnotherThreadEndsAnEndlessPlay) {
  PlayThread play;
  play.Start(dac, slot);
  EXPECT_TRUE(Eventually([&] { return Playing(); }));
  EXPECT_EQ(QLN_PlayOnDac(dac, slot, 0, -1, 1), QLN_FAILED) << "one play at a time";
  EXPECT_STREQ(QLN_GetLastError(), "DAC 0 is playing already");
  EXPECT_TRUE(QLN_StopDac(dac));
  play.thread.join();
  EXPECT_EQ(play.result, QLN_OK) << play.words;
  EXPECT_EQ(QLN_GetDacStatus(dac, QLN_DAC_STATE), 0);
}

TEST_F(PlayExports, AMovieDeletedWhileItPlaysEndsThePlayCleanly) {
  PlayThread play;
  play.Start(dac, slot);
  EXPECT_TRUE(Eventually([&] { return Playing(); }));
  EXPECT_EQ(QLN_DeleteMovie(slot), QLN_OK);
  play.thread.join();
  EXPECT_EQ(play.result, QLN_FAILED);
  EXPECT_EQ(play.words, "the movie was deleted while it played");
}

// An address that cannot be looked through is refused in words before
// anything is sent, with no DAC to read.
TEST(FindDacsAt, RefusesWhatItCannotLookThrough) {
  struct Case {
    const char *address;
    int32_t how;
    std::string words;
  };
  const Case cases[] = {
      {"198.51.100.7", QLN_FIND_ON_INTERFACE, "198.51.100.7 is the address of none of this machine's interfaces"},
      {"127.0.0.1:7255", QLN_FIND_AT_ADDRESS, "not an IPv4 address or host name: 127.0.0.1:7255"},
      {"", QLN_FIND_ON_INTERFACE, "not an IPv4 address or host name: "},
      {nullptr, QLN_FIND_AT_ADDRESS, "not an IPv4 address or host name: "},
      {"127.0.0.1", 3, "3 is no way of looking for DACs: 1 through an interface, 2 at an address"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.words);
    EXPECT_LT(QLN_FindDacsAt(c.address, c.how, 100), 0);
    EXPECT_EQ(QLN_GetLastError(), c.words);
    EXPECT_EQ(QLN_GetFoundDac(0), nullptr);
  }
}

}  // namespace
}  // namespace qln::test
