// SPDX-License-Identifier: MIT
// Movies played on an emulated Ether Dream over loopback, as users play
// them: the emulator as its own process, the quillon command as another.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "EmulatorProcess.h"
#include "fixtures/IldaBuilder.h"
#include "support/TempDir.h"

namespace qln::test {
namespace {

using namespace std::chrono_literals;

// A port nothing listens on now, for the emulator to take.
std::string FreePort() {
  const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  ::bind(probe, reinterpret_cast<sockaddr *>(&address), sizeof address);
  ::getsockname(probe, reinterpret_cast<sockaddr *>(&address), &size);
  ::close(probe);
  return std::to_string(ntohs(address.sin_port));
}

// The points of `quillon points` as the beam shows them: a blanked point
// by its place alone, a lit one with its colour.
std::vector<std::string> Shown(const std::string &points) {
  std::vector<std::string> shown;
  std::istringstream lines(points);
  std::string frame, point, x, y, z, rgb, state;
  while (lines >> frame >> point >> x >> y >> z >> rgb >> state) {
    shown.push_back(x + " " + y + (state == "blanked" ? " dark" : " " + rgb));
  }
  return shown;
}

IldaBuilder TwoFrames() {
  IldaBuilder movie;
  std::vector<IldaBuilder::Point> first, second;
  for (int i = 0; i < 300; ++i) {
    first.push_back({static_cast<std::int16_t>(100 * i - 15000), static_cast<std::int16_t>(-50 * i), 0,
                     static_cast<std::uint8_t>(i % 7 == 0 ? 0x40 : 0), static_cast<std::uint8_t>(i % 60 + 1)});
    second.push_back({static_cast<std::int16_t>(-20 * i), static_cast<std::int16_t>(30 * i), 5, 0,
                      static_cast<std::uint8_t>(i % 13 + 2)});
  }
  movie.Frame3D({.frameNumber = 0, .totalFrames = 2}, first).Frame3D({.frameNumber = 1, .totalFrames = 2}, second);
  movie.EndHeader();
  return movie;
}

class Play : public testing::Test {
 protected:
  TempDir dir;
};

class PlayEachProtocol : public Play, public testing::WithParamInterface<const char *> {};

// With the added points and the guard off, the DAC shows the movie's points
// exactly, in order, once; the timing log has its lines.
TEST_P(PlayEachProtocol, TheEmulatorShowsTheMoviesPointsInOrder) {
  const std::string protocol = GetParam();
  const std::string movie = dir.Write("movie.ild", TwoFrames().Bytes());
  EmulatorProcess emulator(protocol, {"--once", "--record", dir.File("shown.zpm"), "--log", dir.File("timing.csv")},
                           dir.File("emulator.txt"));
  ASSERT_FALSE(emulator.Port().empty()) << Contents(emulator.Log());

  const Outcome played = RunPiped({"play", movie, emulator.Url(), "--pps", "30000", "--no-blanking", "--no-guard"});
  EXPECT_EQ(played.status, 0) << played.err;
  EXPECT_NE(played.out.find("600 points played, 0 underruns"), std::string::npos) << played.out;
  ASSERT_EQ(emulator.Process().Wait(10s), 0) << Contents(emulator.Log());

  const Outcome expected = RunPiped({"points", movie});
  const Outcome recorded = RunPiped({"points", dir.File("shown.zpm")});
  ASSERT_EQ(recorded.status, 0) << recorded.err;
  EXPECT_EQ(Shown(recorded.out), Shown(expected.out));
  EXPECT_NE(Contents(dir.File("timing.csv")).find("time_s,points_received,buffer_fullness,point_rate\n"),
            std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Protocols, PlayEachProtocol, testing::Values("etherdream", "idn"),
                         [](const testing::TestParamInfo<const char *> &row) { return std::string(row.param); });

// Ctrl-C ends an endless play at once, cleanly, and the DAC is told to stop.
TEST_F(Play, CtrlCStopsAnEndlessPlay) {
  const std::string movie = dir.Write("movie.ild", TwoFrames().Bytes());
  EmulatorProcess emulator("etherdream", {"--once"}, dir.File("emulator.txt"));
  ASSERT_FALSE(emulator.Port().empty()) << Contents(emulator.Log());
  const std::string played = dir.File("play.txt");
  Background play({"play", movie, emulator.Url(), "--loop", "forever"}, played);
  std::this_thread::sleep_for(500ms);
  play.Signal(SIGINT);
  EXPECT_EQ(play.Wait(5s), 0) << Contents(played);
  EXPECT_NE(Contents(played).find("points played, 0 underruns"), std::string::npos) << Contents(played);
  EXPECT_EQ(emulator.Process().Wait(5s), 0) << Contents(emulator.Log());
}

TEST_F(Play, ADacThatIsNotThereIsSaidInWords) {
  const std::string movie = dir.Write("movie.ild", TwoFrames().Bytes());
  const Outcome played = RunPiped({"play", movie, "etherdream://127.0.0.1:" + FreePort()});
  EXPECT_EQ(played.status, 1);
  EXPECT_NE(played.err.find("no DAC answers at that address"), std::string::npos) << played.err;
  const Outcome wrong = RunPiped({"play", movie, "http://127.0.0.1"});
  EXPECT_EQ(wrong.status, 1);
  EXPECT_NE(wrong.err.find("not a DAC address"), std::string::npos) << wrong.err;
}

// The emulator's broadcasts, sent to loopback, are what `quillon dacs` hears.
TEST_F(Play, DacsFindsTheEmulatorByItsBroadcasts) {
  EmulatorProcess emulator("etherdream", {"--broadcast", "127.0.0.1"}, dir.File("emulator.txt"));
  ASSERT_FALSE(emulator.Port().empty()) << Contents(emulator.Log());
  const Outcome found = RunPiped({"dacs", "--wait", "2"});
  EXPECT_EQ(found.status, 0) << found.err;
  EXPECT_NE(found.out.find("etherdream://127.0.0.1:7765\n"), std::string::npos) << found.out << found.err;
}

}  // namespace
}  // namespace qln::test
