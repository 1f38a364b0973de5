// SPDX-License-Identifier: MIT
// The quillon command's own answers: usage asked for and refused, its
// version, and output that cannot be written.
#include <gtest/gtest.h>
#include <quillon_version.h>

#include <csignal>
#include <string>
#include <vector>

#include "RunCommand.h"
#include "fixtures/IldaBuilder.h"
#include "support/TempDir.h"

namespace qln::test {
namespace {

bool StartsWith(const std::string &text, const std::string &start) { return text.rfind(start, 0) == 0; }

TEST(QuillonUsage, HelpAskedForGoesToStandardOutput) {
  struct Case {
    std::vector<std::string> args;
    std::string usage;  // how the text begins
  };
  const Case cases[] = {
      {{"--help"}, "usage: quillon [--classic] COMMAND [ARGUMENTS]\n"},
      {{"--classic", "--help"}, "usage: quillon [--classic] COMMAND [ARGUMENTS]\n"},
      {{"info", "--help"}, "usage: quillon [--classic] info [--json] FILE...\n"},
      {{"points", "movie.ild", "--help"}, "usage: quillon [--classic] points [--json] FILE [FRAME]\n"},
      {{"convert", "--help"}, "usage: quillon [--classic] convert FILE OUT.zpm\n"},
      {{"render", "--help"}, "usage: quillon [--classic] render MOVIE [FRAME|all] OUT.svg|OUT.png\n"},
      {{"play", "--help"}, "usage: quillon [--classic] play MOVIE DAC [options]\n  DAC: etherdream://"},
      {{"dacs", "--help"}, "usage: quillon dacs [--wait SECONDS] [--interface ADDRESS | --scan ADDRESS]\n"},
      {{"dac-emulator", "--help"}, "usage: quillon dac-emulator etherdream|idn"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.args.front() + " " + c.args.back());
    const Outcome outcome = RunPiped(c.args);
    EXPECT_EQ(outcome.status, 0);
    EXPECT_TRUE(StartsWith(outcome.out, c.usage)) << outcome.out;
    EXPECT_EQ(outcome.err, "");
  }
}

TEST(QuillonUsage, MistakesAreRefusedOnStandardError) {
  struct Case {
    std::vector<std::string> args;
    std::string usage;
  };
  const Case cases[] = {
      {{}, "usage: quillon [--classic] COMMAND"},
      {{"--classic"}, "usage: quillon [--classic] COMMAND"},
      {{"show", "movie.ild"}, "usage: quillon [--classic] COMMAND"},
      {{"--verbose", "info", "movie.ild"}, "usage: quillon [--classic] COMMAND"},
      {{"info"}, "usage: quillon [--classic] info"},
      {{"info", "-", "-"}, "usage: quillon [--classic] info"},
      {{"points", "a.ild", "1", "2"}, "usage: quillon [--classic] points"},
      {{"convert", "a.ild"}, "usage: quillon [--classic] convert"},
      {{"render", "a.ild"}, "usage: quillon [--classic] render"},
      {{"dacs", "--wait"}, "usage: quillon dacs"},
      {{"dacs", "--wait", "61"}, "usage: quillon dacs"},
      {{"dacs", "--interface"}, "usage: quillon dacs"},
      {{"dacs", "--interface", "127.0.0.1", "--scan", "127.0.0.1"}, "usage: quillon dacs"},
      {{"play", "a.ild"}, "usage: quillon [--classic] play"},
      {{"play", "a.ild", "idn://127.0.0.1", "--dwell-start"}, "usage: quillon [--classic] play"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    const Outcome outcome = RunPiped(c.args);
    EXPECT_EQ(outcome.status, 2);
    EXPECT_EQ(outcome.out, "");
    EXPECT_TRUE(StartsWith(outcome.err, c.usage)) << outcome.err;
  }
}

// Each timing and size of play is taken in its unit within the range the
// library takes, and a value outside it is refused naming that range.
TEST(QuillonUsage, PlayRefusesAValueOutsideItsOptionsRange) {
  struct Case {
    std::string option;
    std::string value;
    std::string words;
  };
  const Case cases[] = {
      {"--dwell-start", "100001", "--dwell-start takes a whole number from 0 to 100000, not 100001"},
      {"--dwell-end", "-1", "--dwell-end takes a whole number from 0 to 100000, not -1"},
      {"--colour-delay", "100001", "--colour-delay takes a whole number from 0 to 100000, not 100001"},
      {"--max-step", "0", "--max-step takes a whole number from 1 to 65535, not 0"},
      {"--guard-time", "99", "--guard-time takes a whole number from 100 to 10000000, not 99"},
      {"--guard-extent", "65536", "--guard-extent takes a whole number from 0 to 65535, not 65536"},
      {"--pps", "30k", "--pps takes a whole number from 1 to 1000000, not 30k"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.option);
    const Outcome outcome = RunPiped({"play", "a.ild", "idn://127.0.0.1", c.option, c.value});
    EXPECT_EQ(outcome.status, 2);
    EXPECT_TRUE(StartsWith(outcome.err, "quillon: " + c.words + "\nusage: quillon [--classic] play")) << outcome.err;
  }
}

TEST(QuillonUsage, AnImageOfNoKnownSuffixIsRefusedInWords) {
  TempDir dir;
  IldaBuilder file;
  file.Frame2D({.totalFrames = 1}, {{.x = 1, .colorIndex = 1}}).EndHeader();
  const std::string movie = dir.Write("movie.ild", file.Bytes());
  const Outcome outcome = RunPiped({"render", movie, "x.jpg"});
  EXPECT_EQ(outcome.status, 2);
  EXPECT_EQ(outcome.err, "quillon: cannot tell the image format of x.jpg: use .svg or .png\n");
}

TEST(QuillonUsage, VersionNamesTheToolAndTheLibrary) {
  const Outcome outcome = RunPiped({"--version"});
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.out, std::string("quillon ") + QLN_PROJECT_VERSION + "\nQuillon library interface 103\n");
  EXPECT_EQ(outcome.err, "");
}

class QuillonOutput : public testing::Test {
 protected:
  // Enough points for output beyond any stream buffer.
  std::string Movie() {
    std::vector<IldaBuilder::Point> points;
    for (int i = 0; i < 3000; ++i) {
      points.push_back({static_cast<std::int16_t>(i), 1, 2, 0, 1});
    }
    IldaBuilder file;
    file.Frame3D({.totalFrames = 1}, points).EndHeader();
    return dir.Write("long.ild", file.Bytes());
  }
  TempDir dir;
};

constexpr const char *kDiskFull = "quillon: cannot write to standard output: No space left on device\n";
constexpr const char *kReaderGone = "quillon: cannot write to standard output: Broken pipe\n";

// Short outputs fail only as they are flushed at the end, long ones on the
// way: both are said, once.
TEST_F(QuillonOutput, AFullDiskIsSaidAndFails) {
  const std::string movie = Movie();
  const std::vector<std::vector<std::string>> commands = {
      {"--help"},
      {"--version"},
      {"info", movie},
      {"info", "--json", movie},
      {"points", movie},
      {"points", "--json", movie},
      {"info", "--help"},
      {"convert", movie, dir.File("out.zpm")},
      {"render", movie, dir.File("out.png")},
  };
  for (const std::vector<std::string> &args : commands) {
    SCOPED_TRACE(testing::PrintToString(args));
    const Outcome outcome = RunWritingTo(args, "/dev/full");
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.err, kDiskFull);
  }
}

TEST_F(QuillonOutput, AReaderGoneIsSaidWhenSigpipeIsIgnored) {
  const std::string movie = Movie();
  for (const std::vector<std::string> &args : std::vector<std::vector<std::string>>{
           {"--version"}, {"info", movie}, {"points", movie}, {"points", "--json", movie}}) {
    SCOPED_TRACE(testing::PrintToString(args));
    const Outcome outcome = RunIntoClosedPipe(args, true);
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.err, kReaderGone);
  }
}

TEST_F(QuillonOutput, AReaderGoneEndsItBySigpipeOtherwise) {
  const Outcome outcome = RunIntoClosedPipe({"points", Movie()}, false);
  EXPECT_EQ(outcome.signal, SIGPIPE);
  EXPECT_EQ(outcome.err, "");
}

}  // namespace
}  // namespace qln::test
