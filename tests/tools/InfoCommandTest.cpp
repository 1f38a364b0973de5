// SPDX-License-Identifier: MIT
// quillon info and points as text and as JSON, on movies built byte by
// byte, and one message for each fault a load meets.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "RunCommand.h"
#include "fixtures/IldaBuilder.h"
#include "fixtures/ZpmBuilder.h"
#include "support/Occurrences.h"
#include "support/TempDir.h"

namespace qln::test {
namespace {

// Frame 0 (format 0): lit, blanked, an all-zero point the library does
// not serve, lit; a palette; frame 1 (format 1): two lit points; frame 2
// (format 5): one lit point of its own colour. Frame 0's name holds a
// quote, a control character and a byte that is not UTF-8.
IldaBuilder Mixed() {
  IldaBuilder file;
  file.Frame3D({.name = "q\"\x01\xff", .frameNumber = 0, .totalFrames = 3},
               {{.x = -100, .y = 50, .z = 7, .colorIndex = 1},
                {.x = 300, .y = -20, .z = -9, .status = 0x40, .colorIndex = 1},
                {},
                {.x = 10, .y = 10, .z = 10, .colorIndex = 2}});
  file.Palette({{1, 2, 3}, {4, 5, 6}});
  file.Frame2D({.frameNumber = 1, .totalFrames = 3}, {{.x = 5, .y = 6, .colorIndex = 1}, {.x = -7, .y = -8}});
  file.Frame2DTrueColour({.frameNumber = 2, .totalFrames = 3}, {{.x = 1, .y = 2, .red = 10, .green = 20, .blue = 30}});
  file.EndHeader();
  return file;
}

// Each line of `lines` read by Python's json module, which takes nothing
// but strict JSON in valid UTF-8; then each expression over the list `d`
// of them, printed one a line.
std::vector<std::string> Python(const TempDir &dir, const std::string &lines,
                                const std::vector<std::string> &expressions) {
  const std::string input = dir.WriteText("lines.json", lines);
  std::string program =
      "import json, sys\n"
      "text = open(sys.argv[1], 'rb').read().decode('utf-8')\n"
      "def strict(c):\n    raise ValueError(c)\n"
      "d = [json.loads(line, parse_constant=strict) for line in text.split('\\n') if line]\n";
  for (const std::string &expression : expressions) {
    program += "print((" + expression + "))\n";
  }
  const std::string script = dir.WriteText("check.py", program);
  std::FILE *pipe = ::popen(("python3 " + script + " " + input + " 2>&1").c_str(), "r");
  std::vector<std::string> values;
  char line[4096];
  while (pipe != nullptr && std::fgets(line, sizeof line, pipe) != nullptr) {
    values.emplace_back(line);
    if (values.back().ends_with('\n')) {
      values.back().pop_back();
    }
  }
  if (pipe != nullptr) {
    ::pclose(pipe);
  }
  return values;
}

// Each field's expression and the value Python prints for it.
struct Field {
  std::string expression;
  std::string value;
};

void ExpectFields(const TempDir &dir, const std::string &lines, const std::vector<Field> &fields) {
  std::vector<std::string> expressions;
  std::vector<std::string> expected;
  for (const Field &field : fields) {
    expressions.push_back(field.expression);
    expected.push_back(field.value);
  }
  EXPECT_EQ(Python(dir, lines, expressions), expected) << lines;
}

class QuillonInfo : public testing::Test {
 protected:
  TempDir dir_;
  std::string mixed_ = dir_.Write("mixed.ild", Mixed().Bytes());
};

TEST_F(QuillonInfo, SaysFormatsCountsAndBounds) {
  const Outcome outcome = RunPiped({"info", mixed_});
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.out,
            "File        : " + mixed_ +
                "\n"
                "Format      : ILDA (formats 0, 1, 2, 5)\n"
                "Movie name  : " +
                mixed_ +
                "\n"
                "Movie frames: 3\n"
                "ColorTables : 2\n"
                "Scanheads   : 1\n"
                "Frame 0 name: q\"\x01\xff\n"
                "Points      : 7 points (5 lit, 1 blanked, 1 absent)\n"
                "Bounds      : x -100..300, y -20..50, z -9..10\n"
                "frame 0: 4 points (2 lit, 1 blanked, 1 absent), 3D, ILDA format 0, x -100..300, y -20..50, z -9..10\n"
                "frame 1: 2 points (2 lit, 0 blanked), 2D, ILDA format 1, x -7..5, y -8..6\n"
                "frame 2: 1 points (1 lit, 0 blanked), 2D, ILDA format 5, x 1..1, y 2..2\n");
  EXPECT_EQ(outcome.err, "");
}

TEST_F(QuillonInfo, NamesAZpmMovieByTheNameItStores) {
  ZpmBuilder zpm;
  zpm.Movie(2, "stored name").Frame(2, "first").Point(-4, 5, 6, 7, 8, 9, 0).Point(4, -5, -6, 0, 0, 0, 1).Frame(0);
  const std::string path = dir_.Write("movie.zpm", zpm.Image());
  const Outcome outcome = RunPiped({"info", path});
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.out, "File        : " + path +
                             "\n"
                             "Format      : ZPM\n"
                             "Movie name  : stored name\n"
                             "Movie frames: 2\n"
                             "ColorTables : 0\n"
                             "Scanheads   : 1\n"
                             "Frame 0 name: first\n"
                             "Points      : 2 points (1 lit, 1 blanked)\n"
                             "Bounds      : x -4..4, y -5..5, z -6..6\n"
                             "frame 0: 2 points (1 lit, 1 blanked), 3D, ZPM, x -4..4, y -5..5, z -6..6\n"
                             "frame 1: 0 points (0 lit, 0 blanked), 3D, ZPM\n");
}

TEST_F(QuillonInfo, ShowsEveryFileThatLoadsAndFailsForAnyThatDoesNot) {
  const std::string missing = dir_.File("missing.ild");
  const Outcome outcome = RunPiped({"info", missing, mixed_, missing, mixed_});
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(Occurrences(outcome.out, "File        : " + mixed_ + "\n"), 2u) << outcome.out;
  EXPECT_TRUE(outcome.out.starts_with("File        : " + mixed_ + "\n")) << "nothing before the first shown";
  EXPECT_NE(outcome.out.find("frame 2: 1 points (1 lit, 0 blanked), 2D, ILDA format 5, x 1..1, y 2..2\n\nFile  "),
            std::string::npos)
      << "a blank line between files: " << outcome.out;
  const std::string cannot = "quillon: cannot load " + missing + ": no such file\n";
  EXPECT_EQ(outcome.err, cannot + cannot);
}

TEST_F(QuillonInfo, JsonHoldsTheSummaryAndEachFailure) {
  const std::string missing = dir_.File("missing.ild");
  const Outcome outcome = RunPiped({"info", "--json", mixed_, missing});
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(Occurrences(outcome.out, "\n"), 2u) << "one line a file: " << outcome.out;
  ExpectFields(
      dir_, outcome.out,
      {
          {"len(d)", "2"},
          {"[x['schema'] for x in d]", "['quillon-info/1', 'quillon-info/1']"},
          {"d[0]['file'] == d[0]['name'] == sys.argv[1].replace('lines.json', 'mixed.ild')", "True"},
          {"d[0]['format'], d[0]['ilda_formats']", "('ilda', [0, 1, 2, 5])"},
          {"d[0]['frame_count'], d[0]['color_tables'], d[0]['scanner_heads'], d[0]['warning']", "(3, 2, 1, None)"},
          {"d[0]['frame0_name'] == 'q\"\\x01\\ufffd'", "True"},
          {"sorted(d[0]['points'].items())", "[('absent', 1), ('blanked', 1), ('lit', 5), ('total', 7)]"},
          {"d[0]['bounds']",
           "{'x': {'min': -100, 'max': 300}, 'y': {'min': -20, 'max': 50}, 'z': {'min': -9, 'max': 10}}"},
          {"[(f['frame'], f['served'], f['dimensions'], f['format']) for f in d[0]['frames']]",
           "[(0, True, 3, 'ilda-0'), (1, True, 2, 'ilda-1'), (2, True, 2, 'ilda-5')]"},
          {"d[0]['frames'][1]['bounds']", "{'x': {'min': -7, 'max': 5}, 'y': {'min': -8, 'max': 6}, 'z': None}"},
          {"d[0]['frames'][0]['points']['absent']", "1"},
          {"sorted(d[1].items())",
           "[('error', 'no such file'), ('file', '" + missing + "'), ('schema', 'quillon-info/1')]"},
      });
}

// Paths are bytes: one that is not UTF-8 still makes valid JSON.
TEST_F(QuillonInfo, JsonOfAPathThatIsNotUtf8) {
  const std::string path = dir_.Write("bad\xff\xc3.ild", Mixed().Bytes());
  const Outcome outcome = RunPiped({"info", "--json", path});
  EXPECT_EQ(outcome.status, 0);
  ExpectFields(dir_, outcome.out,
               {{"d[0]['file'].endswith('bad\\ufffd\\ufffd.ild')", "True"}, {"d[0]['name'] == d[0]['file']", "True"}});
}

TEST_F(QuillonInfo, PointsAsJsonLines) {
  const Outcome outcome = RunPiped({"points", "--json", mixed_});
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(Occurrences(outcome.out, "\n"), 7u) << outcome.out;
  ExpectFields(
      dir_, outcome.out,
      {
          {"set(x['schema'] for x in d)", "{'quillon-point/1'}"},
          {"[(x['frame'], x['point'], x['present']) for x in d]",
           "[(0, 0, True), (0, 1, True), (0, 2, False), (0, 3, True), (1, 0, True), (1, 1, True), (2, 0, True)]"},
          {"sorted(d[2].items())", "[('frame', 0), ('point', 2), ('present', False), ('schema', 'quillon-point/1')]"},
          {"[d[0][k] for k in ('x', 'y', 'z', 'blanked')]", "[-100, 50, 7, False]"},
          {"d[1]['blanked']", "True"},
          {"[d[6][k] for k in ('x', 'y', 'z', 'r', 'g', 'b', 'blanked')]", "[1, 2, 32767, 10, 20, 30, False]"},
      });
  const Outcome frame = RunPiped({"points", mixed_, "2", "--json"});
  EXPECT_EQ(frame.status, 0);
  EXPECT_EQ(frame.out,
            "{\"schema\":\"quillon-point/1\",\"frame\":2,\"point\":0,\"present\":true,\"x\":1,\"y\":2,\"z\":32767,"
            "\"r\":10,\"g\":20,\"b\":30,\"blanked\":false}\n");
}

// The library asks its questions and also words the cause: each fault
// is said once, in the clearer words.
TEST_F(QuillonInfo, EachFaultIsSaidOnce) {
  IldaBuilder cut;
  cut.Frame3D({.frameNumber = 0, .totalFrames = 2}, {{.x = 1, .colorIndex = 1}, {.x = 2, .colorIndex = 1}});
  IldaBuilder beyond;
  beyond.Frame3D({.frameNumber = 0, .totalFrames = 1}, {{.x = 1, .colorIndex = 1}});
  beyond.Frame3D({.frameNumber = 7, .totalFrames = 1}, {{.x = 1, .colorIndex = 1}, {.x = 2, .colorIndex = 1}});
  beyond.EndHeader();
  struct Case {
    std::string name;
    std::string path;
    int status;
    std::string said;  // the whole of standard error
  };
  const std::string page = dir_.WriteText("page.ild", "<?xml version=\"1.0\"?>");
  const std::string cutPath = dir_.Write("cut.ild", cut.BytesWithout(3));
  const std::string beyondPath = dir_.Write("beyond.ild", beyond.Bytes());
  const Case cases[] = {
      {"not ILDA", page, 1, "quillon: cannot load " + page + ": not an ILDA file (starts with 3C 3F 78 6D)\n"},
      {"cut short", cutPath, 0,
       "quillon: warning: " + cutPath + ": the file ends inside frame 0 of 2; 1 of 2 frames are empty\n"},
      {"frame beyond the total", beyondPath, 0,
       "quillon: warning: " + beyondPath + ": frame numbers beyond the header's total of 1; 0 of 1 frames are empty\n"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome outcome = RunPiped({"info", c.path});
    EXPECT_EQ(outcome.status, c.status);
    EXPECT_EQ(outcome.err, c.said);
  }
}

}  // namespace
}  // namespace qln::test
