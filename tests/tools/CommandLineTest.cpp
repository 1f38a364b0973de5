// SPDX-License-Identifier: MIT
// The quillon command's own answers: usage asked for and refused, its
// version, and output that cannot be written.
#include <gtest/gtest.h>
#include <quillon_version.h>

#include <csignal>
#include <ostream>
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
      {{"-h"}, "usage: quillon [--classic] COMMAND [ARGUMENTS]\n"},
      {{"-h", "info"}, "usage: quillon [--classic] COMMAND [ARGUMENTS]\n"},
      {{"--classic", "-h"}, "usage: quillon [--classic] COMMAND [ARGUMENTS]\n"},
      {{"info", "-h"}, "usage: quillon [--classic] info [--json] FILE...\n"},
      {{"convert", "a.ild", "b.ild", "-h"}, "usage: quillon [--classic] convert FILE OUT.zpm\n"},
      {{"render", "-h", "a.ild"}, "usage: quillon [--classic] render MOVIE [FRAME|all] OUT.svg|OUT.png\n"},
      {{"dacs", "-h"}, "usage: quillon dacs [--wait SECONDS] [--interface ADDRESS | --scan ADDRESS]\n"},
      {{"dac-emulator", "idn", "-h"}, "usage: quillon dac-emulator etherdream|idn"},
      // Asked for, the usage comes whatever else is wrong.
      {{"info", "--jsn", "--help"}, "usage: quillon [--classic] info [--json] FILE...\n"},
      {{"play", "a.ild", "--pps", "30k", "-h"}, "usage: quillon [--classic] play MOVIE DAC [options]\n"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.args.front() + " " + c.args.back());
    const Outcome outcome = RunPiped(c.args);
    EXPECT_EQ(outcome.status, 0);
    EXPECT_TRUE(StartsWith(outcome.out, c.usage)) << outcome.out;
    EXPECT_EQ(outcome.err, "");
  }
}

// A command line and what the command says to it on standard error.
struct MistakeCase {
  const char *name;
  std::vector<std::string> args;
  int status;
  std::string line;   // the first line, without its end
  std::string usage;  // how what follows it begins; "" when nothing does
};

void PrintTo(const MistakeCase &row, std::ostream *out) { *out << row.name; }

class QuillonMistake : public testing::TestWithParam<MistakeCase> {};

// Each mistake is said in one line that begins with the command, then the
// usage follows; what stands after "--" is an operand, even "-x" or
// "--help", and "-" there is still standard input.
TEST_P(QuillonMistake, IsSaidInOneLineBeforeTheUsage) {
  const MistakeCase &row = GetParam();
  const Outcome outcome = RunPiped(row.args);
  EXPECT_EQ(outcome.status, row.status);
  EXPECT_EQ(outcome.out, "");
  const std::size_t end = outcome.err.find('\n');
  ASSERT_NE(end, std::string::npos) << outcome.err;
  EXPECT_EQ(outcome.err.substr(0, end), row.line);
  const std::string rest = outcome.err.substr(end + 1);
  if (row.usage.empty()) {
    EXPECT_EQ(rest, "");
  } else {
    EXPECT_TRUE(StartsWith(rest, row.usage)) << rest;
  }
}

constexpr const char *kTopUsage = "usage: quillon [--classic] COMMAND [ARGUMENTS]\n";
constexpr const char *kInfoUsage = "usage: quillon [--classic] info [--json] FILE...\n";
constexpr const char *kPointsUsage = "usage: quillon [--classic] points [--json] FILE [FRAME]\n";
constexpr const char *kConvertUsage = "usage: quillon [--classic] convert FILE OUT.zpm\n";
constexpr const char *kRenderUsage = "usage: quillon [--classic] render MOVIE [FRAME|all] OUT.svg|OUT.png\n";
constexpr const char *kPlayUsage = "usage: quillon [--classic] play MOVIE DAC [options]\n";
constexpr const char *kDacsUsage = "usage: quillon dacs [--wait SECONDS]";
constexpr const char *kEmulatorUsage = "usage: quillon dac-emulator etherdream|idn|lasercube";
constexpr const char *kDac = "idn://127.0.0.1";

INSTANTIATE_TEST_SUITE_P(
    Lines, QuillonMistake,
    testing::Values(
        MistakeCase{"NoCommand", {}, 2, "quillon: missing COMMAND", kTopUsage},
        MistakeCase{"OnlyClassic", {"--classic"}, 2, "quillon: missing COMMAND", kTopUsage},
        MistakeCase{"UnknownCommand", {"bogus"}, 2, "quillon: unknown command bogus", kTopUsage},
        MistakeCase{"UnknownCommandWithAFile", {"show", "movie.ild"}, 2, "quillon: unknown command show", kTopUsage},
        MistakeCase{"UnknownCommandAsksNoHelp", {"bogus", "--help"}, 2, "quillon: unknown command bogus", kTopUsage},
        MistakeCase{"UnknownOptionBeforeTheCommand",
                    {"--verbose", "info", "movie.ild"},
                    2,
                    "quillon: unknown option --verbose",
                    kTopUsage},
        MistakeCase{"VersionWithAValue", {"--version=2"}, 2, "quillon: --version takes no value", kTopUsage},
        MistakeCase{"InfoUnknownOption", {"info", "--jsn", "x"}, 2, "quillon info: unknown option --jsn", kInfoUsage},
        MistakeCase{"InfoUnknownShortOption", {"info", "-j", "x"}, 2, "quillon info: unknown option -j", kInfoUsage},
        MistakeCase{"InfoNoFile", {"info"}, 2, "quillon info: missing FILE", kInfoUsage},
        MistakeCase{"InfoOnlyJson", {"info", "--json"}, 2, "quillon info: missing FILE", kInfoUsage},
        MistakeCase{
            "InfoJsonWithAValue", {"info", "--json=yes", "x"}, 2, "quillon info: --json takes no value", kInfoUsage},
        MistakeCase{"InfoStandardInputTwice",
                    {"info", "-", "-"},
                    2,
                    "quillon info: standard input (-) can be read only once",
                    kInfoUsage},
        MistakeCase{
            "InfoDashFileAfterDoubleDash", {"info", "--", "-x"}, 1, "quillon: cannot load -x: no such file", ""},
        MistakeCase{
            "InfoHelpAfterDoubleDash", {"info", "--", "--help"}, 1, "quillon: cannot load --help: no such file", ""},
        MistakeCase{"InfoStandardInputAfterDoubleDash",
                    {"info", "--", "-"},
                    1,
                    "quillon: cannot load standard input: empty file",
                    ""},
        MistakeCase{"PointsNoFile", {"points"}, 2, "quillon points: missing FILE", kPointsUsage},
        MistakeCase{"PointsExtraArgument",
                    {"points", "a.ild", "1", "2"},
                    2,
                    "quillon points: unexpected argument 2",
                    kPointsUsage},
        MistakeCase{"PointsUnknownOption",
                    {"points", "a.ild", "--frame", "1"},
                    2,
                    "quillon points: unknown option --frame",
                    kPointsUsage},
        MistakeCase{"PointsNegativeFrameAfterDoubleDash",
                    {"points", "a.ild", "--", "-1"},
                    2,
                    "quillon points: '-1' is not a frame number",
                    kPointsUsage},
        MistakeCase{"ConvertNoOutput", {"convert", "a.ild"}, 2, "quillon convert: missing OUT", kConvertUsage},
        MistakeCase{"ConvertExtraArgument",
                    {"convert", "a.ild", "b.zpm", "c.zpm"},
                    2,
                    "quillon convert: unexpected argument c.zpm",
                    kConvertUsage},
        MistakeCase{"ConvertUnknownSuffix",
                    {"convert", "a.ild", "o.txt"},
                    2,
                    "quillon convert: cannot tell the file format of o.txt: use .zpm, .ild or .ilda",
                    kConvertUsage},
        MistakeCase{"ConvertFormatItCannotWrite",
                    {"convert", "a.ild", "o.ild", "--format", "3"},
                    2,
                    "quillon convert: --format takes 0, 1, 4 or 5, not 3",
                    kConvertUsage},
        MistakeCase{"ConvertFormatWithoutItsValue",
                    {"convert", "a.ild", "o.ild", "--format"},
                    2,
                    "quillon convert: --format needs a value",
                    kConvertUsage},
        MistakeCase{"ConvertFormatForZpm",
                    {"convert", "a.ild", "o.zpm", "--format=0"},
                    2,
                    "quillon convert: --format is for ILDA files, not o.zpm",
                    kConvertUsage},
        MistakeCase{"ConvertUnknownOption",
                    {"convert", "--fromat", "1", "a.ild", "o.ild"},
                    2,
                    "quillon convert: unknown option --fromat",
                    kConvertUsage},
        MistakeCase{"RenderNoOutput", {"render", "a.ild"}, 2, "quillon render: missing OUT", kRenderUsage},
        MistakeCase{"RenderExtraArgument",
                    {"render", "a.ild", "0", "o.svg", "p.svg"},
                    2,
                    "quillon render: unexpected argument p.svg",
                    kRenderUsage},
        MistakeCase{"RenderNeitherFrameNorAll",
                    {"render", "a.ild", "first", "o.svg"},
                    2,
                    "quillon render: 'first' is neither a frame number nor 'all'",
                    kRenderUsage},
        MistakeCase{"RenderUnknownOption",
                    {"render", "--size", "512", "a.ild", "o.png"},
                    2,
                    "quillon render: unknown option --size",
                    kRenderUsage},
        MistakeCase{"PlayNoMovie", {"play"}, 2, "quillon play: missing MOVIE", kPlayUsage},
        MistakeCase{"PlayNoDac", {"play", "a.ild"}, 2, "quillon play: missing DAC", kPlayUsage},
        MistakeCase{"PlayOptionWithoutItsValue",
                    {"play", "a.ild", kDac, "--dwell-start"},
                    2,
                    "quillon play: --dwell-start needs a value",
                    kPlayUsage},
        MistakeCase{"PlayUnknownOption",
                    {"play", "a.ild", kDac, "--speed", "2"},
                    2,
                    "quillon play: unknown option --speed",
                    kPlayUsage},
        MistakeCase{"PlayFramesBackwards",
                    {"play", "a.ild", kDac, "--frames", "3-1"},
                    2,
                    "quillon play: --frames takes N or A-B, frames from 0 with A at most B, not 3-1",
                    kPlayUsage},
        MistakeCase{"PlayLoopNever",
                    {"play", "a.ild", kDac, "--loop", "never"},
                    2,
                    "quillon play: --loop takes a whole number from 1 to 2147483647 or forever, not never",
                    kPlayUsage},
        MistakeCase{"PlayAreaShort",
                    {"play", "a.ild", kDac, "--area=1000,1000,0"},
                    2,
                    "quillon play: --area takes SX,SY,OX,OY, sizes from -1000 to 1000 and shifts from -65535 to "
                    "65535, not 1000,1000,0",
                    kPlayUsage},
        MistakeCase{"PlayFlagWithAValue",
                    {"play", "a.ild", kDac, "--no-blanking=1"},
                    2,
                    "quillon play: --no-blanking takes no value",
                    kPlayUsage},
        MistakeCase{"DacsWaitWithoutItsValue", {"dacs", "--wait"}, 2, "quillon dacs: --wait needs a value", kDacsUsage},
        MistakeCase{"DacsWaitOutOfRange",
                    {"dacs", "--wait", "61"},
                    2,
                    "quillon dacs: --wait takes a whole number from 1 to 60, not 61",
                    kDacsUsage},
        MistakeCase{"DacsWaitOfNone",
                    {"dacs", "--wait=0"},
                    2,
                    "quillon dacs: --wait takes a whole number from 1 to 60, not 0",
                    kDacsUsage},
        MistakeCase{"DacsInterfaceWithoutItsValue",
                    {"dacs", "--interface"},
                    2,
                    "quillon dacs: --interface needs a value",
                    kDacsUsage},
        MistakeCase{"DacsTwoAddresses",
                    {"dacs", "--interface", "127.0.0.1", "--scan", "127.0.0.1"},
                    2,
                    "quillon dacs: one --interface or --scan at most",
                    kDacsUsage},
        MistakeCase{"DacsOperand", {"dacs", "127.0.0.1"}, 2, "quillon dacs: unexpected argument 127.0.0.1", kDacsUsage},
        MistakeCase{
            "DacsUnknownOption", {"dacs", "--timeout", "2"}, 2, "quillon dacs: unknown option --timeout", kDacsUsage},
        MistakeCase{"EmulatorNoKind",
                    {"dac-emulator"},
                    2,
                    "quillon dac-emulator: missing etherdream|idn|lasercube",
                    kEmulatorUsage},
        MistakeCase{"EmulatorUnknownKind",
                    {"dac-emulator", "helios"},
                    2,
                    "quillon dac-emulator: cannot emulate helios: use etherdream, idn or lasercube",
                    kEmulatorUsage},
        MistakeCase{"EmulatorPortOutOfRange",
                    {"dac-emulator", "idn", "--port", "65536"},
                    2,
                    "quillon dac-emulator: --port takes a whole number from 0 to 65535, not 65536",
                    kEmulatorUsage},
        MistakeCase{"EmulatorBindToAName",
                    {"dac-emulator", "idn", "--bind", "localhost"},
                    2,
                    "quillon dac-emulator: --bind takes a dotted IPv4 address, not localhost",
                    kEmulatorUsage},
        MistakeCase{"EmulatorUnknownOption",
                    {"dac-emulator", "idn", "--record-all"},
                    2,
                    "quillon dac-emulator: unknown option --record-all",
                    kEmulatorUsage},
        MistakeCase{"EmulatorTwoKinds",
                    {"dac-emulator", "idn", "etherdream"},
                    2,
                    "quillon dac-emulator: unexpected argument etherdream",
                    kEmulatorUsage}),
    [](const testing::TestParamInfo<MistakeCase> &row) { return std::string(row.param.name); });

// Behind "--", a file whose name begins with a dash is read as any other;
// before it, the same name is an option the command does not know.
TEST(QuillonOperands, AFileNamedLikeAnOptionIsReadAfterDoubleDash) {
  TempDir dir;
  IldaBuilder file;
  file.Frame2D({.totalFrames = 1}, {{.x = 1, .colorIndex = 1}}).EndHeader();
  dir.Write("-x.ild", file.Bytes());
  const Outcome info = RunPipedIn(dir.Path().string(), {"info", "--", "-x.ild"});
  EXPECT_EQ(info.status, 0) << info.err;
  EXPECT_TRUE(StartsWith(info.out, "File        : -x.ild\n")) << info.out;
  const Outcome points = RunPipedIn(dir.Path().string(), {"points", "--json", "--", "-x.ild", "0"});
  EXPECT_EQ(points.status, 0) << points.err;
  EXPECT_TRUE(StartsWith(points.out, "{\"schema\":\"quillon-point/1\",\"frame\":0,\"point\":0,")) << points.out;
  const Outcome refused = RunPipedIn(dir.Path().string(), {"info", "-x.ild"});
  EXPECT_EQ(refused.status, 2);
  EXPECT_TRUE(StartsWith(refused.err, "quillon info: unknown option -x.ild\n")) << refused.err;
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
    EXPECT_TRUE(StartsWith(outcome.err, "quillon play: " + c.words + "\nusage: quillon [--classic] play"))
        << outcome.err;
  }
}

TEST(QuillonUsage, AnImageOfNoKnownSuffixIsRefusedInWords) {
  TempDir dir;
  IldaBuilder file;
  file.Frame2D({.totalFrames = 1}, {{.x = 1, .colorIndex = 1}}).EndHeader();
  const std::string movie = dir.Write("movie.ild", file.Bytes());
  const Outcome outcome = RunPiped({"render", movie, "x.jpg"});
  EXPECT_EQ(outcome.status, 2);
  EXPECT_TRUE(StartsWith(outcome.err,
                         "quillon render: cannot tell the image format of x.jpg: use .svg or .png\n"
                         "usage: quillon [--classic] render"))
      << outcome.err;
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
