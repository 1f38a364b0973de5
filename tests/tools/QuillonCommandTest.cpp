// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>
#include <poll.h>

#include <filesystem>
#include <string>
#include <vector>

#include "RunCommand.h"
#include "fixtures/IldaBuilder.h"
#include "fixtures/ZpmBuilder.h"
#include "support/Occurrences.h"
#include "support/TempDir.h"

namespace qln::test {
namespace {

std::vector<IldaBuilder::Point> Points(int count) {
  std::vector<IldaBuilder::Point> points;
  for (int i = 0; i < count; ++i) {
    points.push_back({static_cast<std::int16_t>(i + 1), 2, 3, 0, 1});
  }
  return points;
}

class QuillonCommand : public testing::Test {
 protected:
  std::string Write(const std::string &name, const IldaBuilder &file) { return dir.Write(name, file.Bytes()); }
  TempDir dir;
};

TEST_F(QuillonCommand, AFailureSaysItsCause) {
  std::filesystem::create_directory(dir.File("folder.ild"));
  IldaBuilder trueColour;
  trueColour.Frame2DTrueColour({.totalFrames = 1}, {{1, 2, 0, 0, 3, 4, 5}}).EndHeader();
  const std::string colour = Write("colour.ild", trueColour);
  struct Case {
    std::vector<std::string> args;
    std::string path;
    std::string cause;
  };
  const Case cases[] = {
      {{"info"}, dir.File("nowhere.ild"), "no such file"},
      {{"info"}, dir.File("folder.ild"), "is a directory"},
      {{"info"}, dir.WriteText("empty.ild", ""), "empty file"},
      {{"points"}, dir.WriteText("page.ild", "<?xml version=\"1.0\"?>"), "not an ILDA file (starts with 3C 3F 78 6D)"},
      {{"--classic", "info"}, colour, "a section of format 5 at byte 0 cannot be read (true colour is off)"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.path);
    std::vector<std::string> args = c.args;
    args.push_back(c.path);
    const Outcome outcome = RunPiped(args);
    EXPECT_EQ(outcome.status, 1);
    EXPECT_NE(outcome.err.find("quillon: cannot load " + c.path + ": " + c.cause + "\n"), std::string::npos)
        << outcome.err;
  }
}

// "-" reads the movie from standard input: what every subcommand makes of
// it is what it makes of the file, but for the name a file has.
TEST_F(QuillonCommand, AMovieFromStandardInputIsReadAsItsFile) {
  IldaBuilder ilda;
  ilda.Frame3D({.totalFrames = 2}, Points(3))
      .Frame2DTrueColour({.frameNumber = 1, .totalFrames = 2}, {{1, 2, 0, 0, 3, 4, 5}});
  ilda.EndHeader();
  ZpmBuilder zpm;
  zpm.Movie(1, "from input").Frame(2).Point(1, 2, 3, 4, 5, 6, 1).Point(-1, -2, -3, 7, 8, 9, 0);
  for (const std::string &file : {Write("movie.ild", ilda), dir.Write("movie.zpm", zpm.Image())}) {
    SCOPED_TRACE(file);
    for (const std::vector<std::string> &command : {std::vector<std::string>{"info"}, {"points"}, {"points", "1"}}) {
      std::vector<std::string> fromFile{command.front(), file};
      std::vector<std::string> fromInput{command.front(), "-"};
      fromFile.insert(fromFile.end(), command.begin() + 1, command.end());
      fromInput.insert(fromInput.end(), command.begin() + 1, command.end());
      const Outcome expected = RunPiped(fromFile);
      const Outcome read = RunPiped(fromInput, file);
      std::string named = expected.out;
      for (std::size_t at = named.find(file); at != std::string::npos; at = named.find(file, at)) {
        named.replace(at, file.size(), "standard input");
      }
      EXPECT_EQ(read.status, expected.status) << command.front();
      EXPECT_EQ(read.out, named) << command.front();
    }
    for (const char *suffix : {".zpm", ".ild"}) {
      const std::string fromFile = dir.File(std::string("from-file") + suffix);
      const std::string fromInput = dir.File(std::string("from-input") + suffix);
      ASSERT_EQ(RunPiped({"convert", file, fromFile}).status, 0);
      const Outcome converted = RunPiped({"convert", "-", fromInput}, file);
      ASSERT_EQ(converted.status, 0) << converted.err;
      EXPECT_EQ(ReadBytes(fromInput), ReadBytes(fromFile)) << suffix;
    }
  }
  const Outcome empty = RunPiped({"info", "-"});
  EXPECT_EQ(empty.status, 1);
  EXPECT_NE(empty.err.find("quillon: cannot load standard input: empty file\n"), std::string::npos) << empty.err;
}

TEST_F(QuillonCommand, ReadsTrueColourByDefault) {
  IldaBuilder file;
  file.Frame3DTrueColour({.totalFrames = 1}, {{1, 2, 3, 0x40, 200, 100, 50}}).EndHeader();
  const Outcome outcome = RunPiped({"points", Write("colour.ild", file)});
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.out, "0 0 x=1 y=2 z=3 rgb=200,100,50 blanked\n");
  EXPECT_EQ(outcome.err, "");
}

TEST_F(QuillonCommand, InfoNamesTheFormatOfEachFrame) {
  IldaBuilder file;
  file.Frame2D({.frameNumber = 0, .totalFrames = 4}, Points(1));
  file.Frame3DTrueColour({.frameNumber = 1, .totalFrames = 4}, {{1, 2, 3, 0, 4, 5, 6}});
  file.TrueColourTable({{1, 2, 3}}).Frame2D({.frameNumber = 2, .totalFrames = 4}, Points(1)).EndHeader();
  const Outcome outcome = RunPiped({"info", Write("mixed.ild", file)});
  EXPECT_EQ(outcome.status, 0);
  EXPECT_NE(outcome.out.find("frame 0: 1 points (1 lit, 0 blanked), 2D, ILDA format 1, x 1..1, y 2..2\n"
                             "frame 1: 1 points (1 lit, 0 blanked), 3D, ILDA format 4, x 1..1, y 2..2, z 3..3\n"
                             "frame 2: 1 points (1 lit, 0 blanked), 2D, ILDA format 1 coloured by format 3, x 1..1, "
                             "y 2..2\n"
                             "frame 3: 0 points, no points served\n"),
            std::string::npos)
      << outcome.out;
}

TEST_F(QuillonCommand, AMovieCutShortIsAWarningAndInTheSummary) {
  IldaBuilder file;
  file.Frame3D({.frameNumber = 0, .totalFrames = 3}, Points(2));
  file.Frame3D({.frameNumber = 1, .totalFrames = 3}, Points(2));
  const std::string path = dir.Write("cut.ild", file.BytesWithout(3));
  const Outcome outcome = RunPiped({"info", path});
  EXPECT_EQ(outcome.status, 0);
  const std::string words = "the file ends inside frame 1 of 3; 1 of 3 frames are empty";
  EXPECT_EQ(outcome.err, "quillon: warning: " + path + ": " + words + "\n") << "said once";
  EXPECT_NE(outcome.out.find("Warning     : " + words + "\n"), std::string::npos) << outcome.out;
  EXPECT_NE(outcome.out.find("frame 1: 1 points (1 lit, 0 blanked), 3D, ILDA format 0, x 1..1, y 2..2, z 3..3\n"),
            std::string::npos)
      << "the whole point is kept";
}

// A frame number beyond the total asks once for the header and once for
// each point: printed once, with its count, and never waited for. The
// file then ends inside a frame, the fault the load's warning names, so
// that the questions are all that say the first one.
IldaBuilder ManyQuestions() {
  IldaBuilder file;
  file.Frame3D({.frameNumber = 0, .totalFrames = 1}, Points(1));
  file.Frame3D({.frameNumber = 7, .totalFrames = 1}, Points(5));
  file.Frame3D({.frameNumber = 0, .totalFrames = 1}, Points(2));
  return file;
}

constexpr const char *kCountedQuestion =
    "quillon: warning: Parsing problem: Requested frame number is higher than total number of frames, please check "
    "fileformat. (6 times)";

TEST_F(QuillonCommand, TheSameQuestionIsPrintedOnceWithItsCount) {
  const Outcome outcome = RunPiped({"info", dir.Write("many.ild", ManyQuestions().BytesWithout(3))});
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(Occurrences(outcome.err, "Requested frame number"), 1u) << outcome.err;
  EXPECT_NE(outcome.err.find(kCountedQuestion), std::string::npos) << outcome.err;
}

TEST_F(QuillonCommand, AtATerminalItFinishesWithoutInput) {
  const Outcome outcome = RunOnTerminal({"info", dir.Write("many.ild", ManyQuestions().BytesWithout(3))});
  EXPECT_EQ(outcome.status, 0);
  EXPECT_NE(outcome.err.find(kCountedQuestion), std::string::npos) << outcome.err;
  EXPECT_NE(outcome.err.find("Movie frames: 1"), std::string::npos) << outcome.err;
}

}  // namespace
}  // namespace qln::test
