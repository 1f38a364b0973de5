// SPDX-License-Identifier: MIT
// Movies played on an emulated Ether Dream over loopback, as users play
// them: the emulator as its own process, the quillon command as another.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <fstream>
#include <memory>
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
// exactly, in order, once, and then only the dark points that leave the
// beam where the movie ended; the timing log has its lines.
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
  const std::vector<std::string> movieShown = Shown(expected.out);
  const std::vector<std::string> shown = Shown(recorded.out);
  ASSERT_GE(shown.size(), movieShown.size());
  EXPECT_EQ(std::vector(shown.begin(), shown.begin() + static_cast<std::ptrdiff_t>(movieShown.size())), movieShown);
  const std::string lastPlace = movieShown.back().substr(0, movieShown.back().rfind(' '));
  for (std::size_t i = movieShown.size(); i < shown.size(); ++i) {
    EXPECT_EQ(shown[i], lastPlace + " dark") << "point " << i;
  }
  EXPECT_NE(Contents(dir.File("timing.csv")).find("time_s,points_received,buffer_fullness,point_rate\n"),
            std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Protocols, PlayEachProtocol, testing::Values("etherdream", "idn"),
                         [](const testing::TestParamInfo<const char *> &row) { return std::string(row.param); });

// The state of the last point of a recording, as `quillon points` shows it:
// "blanked" when the beam was dark, empty when nothing was recorded.
std::string LastPointState(const std::string &recording) {
  std::istringstream lines(RunPiped({"points", recording}).out);
  std::string frame, point, x, y, z, rgb, state;
  std::string last;
  while (lines >> frame >> point >> x >> y >> z >> rgb >> state) {
    last = state;
  }
  return last;
}

struct SignalCase {
  const char *name;
  const char *protocol;
  int signal;
  // How the emulator's last words say the stream went.
  const char *cleanly;
};

void PrintTo(const SignalCase &row, std::ostream *out) { *out << row.name; }

class PlayEndedBySignal : public Play, public testing::WithParamInterface<SignalCase> {};

// The ways a play is ended from outside: Ctrl-C, a service manager's stop,
// a terminal that closes. Each ends an endless play at once, cleanly, the
// DAC told to stop with the beam dark, and the command's own last line.
TEST_P(PlayEndedBySignal, TheBeamEndsDarkAndTheStreamClean) {
  const SignalCase &row = GetParam();
  const std::string movie = dir.Write("movie.ild", TwoFrames().Bytes());
  const std::string timing = dir.File("timing.csv");
  EmulatorProcess emulator(row.protocol, {"--once", "--record", dir.File("shown.zpm"), "--log", timing},
                           dir.File("emulator.txt"));
  ASSERT_FALSE(emulator.Port().empty()) << Contents(emulator.Log());
  const std::string played = dir.File("play.txt");
  Background play({"play", movie, emulator.Url(), "--pps", "60000", "--loop", "forever"}, played);
  ASSERT_TRUE(Eventually([&] { return PointsArrived(timing); })) << Contents(played) << Contents(emulator.Log());

  play.Signal(row.signal);
  EXPECT_EQ(play.Wait(5s), 0) << Contents(played);
  EXPECT_NE(Contents(played).find(" points played, 0 underruns, 0 refusals\n"), std::string::npos) << Contents(played);
  ASSERT_EQ(emulator.Process().Wait(5s), 0) << Contents(emulator.Log());
  EXPECT_NE(Contents(emulator.Log()).find(row.cleanly), std::string::npos) << Contents(emulator.Log());
  EXPECT_EQ(LastPointState(dir.File("shown.zpm")), "blanked");
}

constexpr const char *kEtherDreamClean = ", 0 underruns, 0 invalid commands";
constexpr const char *kIdnClean = ", 0 malformed and 0 ignored messages";

INSTANTIATE_TEST_SUITE_P(Signals, PlayEndedBySignal,
                         testing::Values(SignalCase{"EtherDreamSigint", "etherdream", SIGINT, kEtherDreamClean},
                                         SignalCase{"EtherDreamSigterm", "etherdream", SIGTERM, kEtherDreamClean},
                                         SignalCase{"EtherDreamSighup", "etherdream", SIGHUP, kEtherDreamClean},
                                         SignalCase{"IdnSigint", "idn", SIGINT, kIdnClean},
                                         SignalCase{"IdnSigterm", "idn", SIGTERM, kIdnClean},
                                         SignalCase{"IdnSighup", "idn", SIGHUP, kIdnClean}),
                         [](const testing::TestParamInfo<SignalCase> &row) { return std::string(row.param.name); });

struct RefusalCase {
  const char *name;
  std::vector<std::string> options;
  // Whether an emulated DAC is there to see that nothing reaches it.
  bool dacThere;
  std::string words;
};

void PrintTo(const RefusalCase &row, std::ostream *out) { *out << row.name; }

class PlayRefused : public Play, public testing::WithParamInterface<RefusalCase> {};

// What the library or the movie cannot take is a mistake of the command
// line: said in words that name the limit, at once, before anything is
// sent, whether a DAC is there or not.
TEST_P(PlayRefused, BeforeAnythingIsSent) {
  const RefusalCase &row = GetParam();
  const std::string movie = dir.Write("movie.ild", TwoFrames().Bytes());
  const std::string timing = dir.File("timing.csv");
  std::unique_ptr<EmulatorProcess> emulator;
  std::string url = "etherdream://127.0.0.1:" + FreePort();
  if (row.dacThere) {
    emulator = std::make_unique<EmulatorProcess>("etherdream", std::vector<std::string>{"--log", timing},
                                                 dir.File("emulator.txt"));
    ASSERT_FALSE(emulator->Port().empty()) << Contents(emulator->Log());
    url = emulator->Url();
  }
  std::vector<std::string> command{"play", movie, url};
  command.insert(command.end(), row.options.begin(), row.options.end());
  const Outcome played = RunPiped(command);
  EXPECT_EQ(played.status, 2);
  EXPECT_EQ(played.err, row.words);
  EXPECT_EQ(played.out, "");
  if (emulator) {
    emulator->Process().Signal(SIGINT);
    ASSERT_EQ(emulator->Process().Wait(5s), 0) << Contents(emulator->Log());
    // The log has a line for every look at a connection, and none without one.
    EXPECT_EQ(Contents(timing), "time_s,points_received,buffer_fullness,point_rate\n");
  }
}

const std::string kFastestRate =
    "quillon: --pps 1000000: an Ether Dream shows at most 100000 points a second, not 1000000\n";

INSTANTIATE_TEST_SUITE_P(
    Refusals, PlayRefused,
    testing::Values(RefusalCase{"RateBeyondAnEtherDreams", {"--pps", "1000000"}, true, kFastestRate},
                    RefusalCase{"RateBeyondAnEtherDreamsThatIsNotThere", {"--pps", "1000000"}, false, kFastestRate},
                    RefusalCase{"FrameBeyondTheMovie",
                                {"--frames", "9"},
                                true,
                                "quillon: --frames 9 reaches past the movie's 2 frames (0 to 1)\n"},
                    RefusalCase{"FirstFrameJustBeyond",
                                {"--frames", "2"},
                                true,
                                "quillon: --frames 2 reaches past the movie's 2 frames (0 to 1)\n"},
                    RefusalCase{"RangeReachingPastTheMovie",
                                {"--loop", "forever", "--frames", "1-2"},
                                false,
                                "quillon: --frames 1-2 reaches past the movie's 2 frames (0 to 1)\n"}),
    [](const testing::TestParamInfo<RefusalCase> &row) { return std::string(row.param.name); });

struct LongPlayCase {
  const char *protocol;
  const char *pointsPerSecond;
  // Of the movie's 600 points: over 125 000 points shown, which would take
  // 1.5 MB to keep.
  const char *loops;
};

void PrintTo(const LongPlayCase &row, std::ostream *out) { *out << row.protocol; }

class LongPlay : public Play, public testing::WithParamInterface<LongPlayCase> {};

// Without --record an emulator left running for hours holds what it held
// when it started: what it shows is counted, not kept.
TEST_P(LongPlay, WithoutARecordingTheEmulatorKeepsNothingOfWhatItShows) {
  const LongPlayCase &row = GetParam();
  const std::string movie = dir.Write("movie.ild", TwoFrames().Bytes());
  EmulatorProcess emulator(row.protocol, {}, dir.File("emulator.txt"));
  ASSERT_FALSE(emulator.Port().empty()) << Contents(emulator.Log());
  // A short play first, so that what a first stream costs once (its
  // buffers, a sanitizer's stacks) is not counted as what a long one keeps.
  const Outcome first = RunPiped({"play", movie, emulator.Url(), "--pps", row.pointsPerSecond});
  ASSERT_EQ(first.status, 0) << first.err;
  const std::uint64_t before = emulator.PeakResidentKb();
  ASSERT_GT(before, 0u);

  const Outcome played = RunPiped({"play", movie, emulator.Url(), "--pps", row.pointsPerSecond, "--loop", row.loops});
  EXPECT_EQ(played.status, 0) << played.err;
  EXPECT_LE(emulator.PeakResidentKb(), before + 512) << "kB";
  emulator.Process().Signal(SIGINT);
  EXPECT_EQ(emulator.Process().Wait(5s), 0) << Contents(emulator.Log());
}

INSTANTIATE_TEST_SUITE_P(Protocols, LongPlay,
                         testing::Values(LongPlayCase{"etherdream", "100000", "210"},
                                         LongPlayCase{"idn", "100000", "210"},
                                         LongPlayCase{"lasercube", "30000", "210"}),
                         [](const testing::TestParamInfo<LongPlayCase> &row) {
                           return std::string(row.param.protocol);
                         });

// A host that sends commands as fast as it can and never reads a reply is
// held back by TCP, since the emulator reads no further than it can
// answer, and then dropped in words; the next host is served as before.
TEST_F(Play, AnEtherDreamHostThatNeverReadsIsHeldBackAndDropped) {
  const std::string movie = dir.Write("movie.ild", TwoFrames().Bytes());
  EmulatorProcess emulator("etherdream", {}, dir.File("emulator.txt"));
  ASSERT_FALSE(emulator.Port().empty()) << Contents(emulator.Log());
  const std::uint64_t before = emulator.PeakResidentKb();
  ASSERT_GT(before, 0u);

  const int host = ::socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(host, 0);
  const timeval sendLimit{.tv_sec = 5, .tv_usec = 0};
  ::setsockopt(host, SOL_SOCKET, SO_SNDTIMEO, &sendLimit, sizeof sendLimit);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<std::uint16_t>(std::stoi(emulator.Port())));
  ASSERT_EQ(::connect(host, reinterpret_cast<const sockaddr *>(&address), sizeof address), 0);
  // Pings, a byte each, each answered by a reply of 22.
  const std::vector<char> pings(64 * 1024, '?');
  std::size_t sent = 0;
  // Until the emulator takes no more, or as much as one that took it all
  // would hold in 64 MB.
  while (sent < 64u << 20) {
    const ssize_t taken = ::send(host, pings.data(), pings.size(), MSG_NOSIGNAL);
    if (taken <= 0) {
      break;
    }
    sent += static_cast<std::size_t>(taken);
  }
  ::close(host);
  EXPECT_TRUE(Eventually([&] {
    return Contents(emulator.Log())
               .find(
                   "the host: it sends commands but reads none of the replies, so the DAC "
                   "closed its connection\n") != std::string::npos;
  })) << Contents(emulator.Log());
  EXPECT_LE(emulator.PeakResidentKb(), before + 2048) << "kB, after " << sent << " bytes sent";

  const Outcome played = RunPiped({"play", movie, emulator.Url()});
  EXPECT_EQ(played.status, 0) << played.err;
  EXPECT_NE(played.out.find(" points played, 0 underruns, 0 refusals"), std::string::npos) << played.out;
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

// `quillon dacs` through loopback alone: an Ether Dream by its broadcasts,
// sent to loopback, and an IDN unit bound to loopback by its answer to the
// scan. Both on their protocols' own ports, so one case looks in every way.
TEST_F(Play, DacsFindsTheEmulatorsThroughLoopback) {
  EmulatorProcess etherDream("etherdream", {"--broadcast", "127.0.0.1"}, dir.File("etherdream.txt"));
  ASSERT_FALSE(etherDream.Port().empty()) << Contents(etherDream.Log());
  EmulatorProcess idn("idn", {"--port", "7255"}, dir.File("idn.txt"));
  ASSERT_FALSE(idn.Port().empty()) << Contents(idn.Log());
  EmulatorProcess laserCube("lasercube", {"--port", "45457"}, dir.File("lasercube.txt"));
  ASSERT_FALSE(laserCube.Port().empty()) << Contents(laserCube.Log());
  const std::string both =
      "idn://127.0.0.1:7255\tIDN\tQuillon emulator\n"
      "lasercube://127.0.0.1:45457\tLaserCube\tQuillon LaserCube 02:51:4c:4e:00:03\n"
      "etherdream://127.0.0.1:7765\tEther Dream\t02:51:4C:4E:00:01\n";
  struct Case {
    std::vector<std::string> args;
    std::string found;
  };
  const Case cases[] = {
      {{"dacs", "--interface", "127.0.0.1", "--wait", "2"}, both},
      {{"dacs", "--scan", "127.0.0.1", "--wait", "2"}, both},
      // Neither answers there: the unit is bound to 127.0.0.1 alone, and the
      // Ether Dream's broadcasts come from 127.0.0.1.
      {{"dacs", "--scan", "127.0.0.2", "--wait", "1"}, ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    const Outcome found = RunPiped(c.args);
    EXPECT_EQ(found.status, 0) << found.err;
    EXPECT_EQ(found.out, c.found) << found.err;
  }
}

TEST_F(Play, DacsRefusesAnAddressThatIsNoneOfThisMachines) {
  const Outcome found = RunPiped({"dacs", "--interface", "198.51.100.7", "--wait", "1"});
  EXPECT_EQ(found.status, 1);
  EXPECT_EQ(found.err, "quillon: 198.51.100.7 is the address of none of this machine's interfaces\n");
  EXPECT_EQ(found.out, "");
}

}  // namespace
}  // namespace qln::test
