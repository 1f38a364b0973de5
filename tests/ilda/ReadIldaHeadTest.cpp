// SPDX-License-Identifier: MIT
// Files whose opening sections settle that they cannot load are refused
// from those sections alone, as a file that is not ILDA is: the rest is not
// taken in, and the answer and its words are the ones the whole file gives.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "IldaTesting.h"
#include "common/FailureText.h"
#include "common/LoadState.h"
#include "fixtures/IldaBuilder.h"
#include "ilda/ReadIlda.h"
#include "support/CaseName.h"
#include "support/ScriptedMessages.h"
#include "support/StatusTesting.h"
#include "support/TempDir.h"

namespace qln {
namespace {

using test::IldaBuilder;

// What follows the opening sections: far more than any head, and no ILDA
// section of its own.
constexpr std::size_t kTailLength = 64 * 1024;
// More than the opening sections of every case: a few section starts and a
// frame header.
constexpr std::size_t kHeadBound = 64;

// When an opening refuses the file.
using RefusedWith = bool (*)(const ReadSettings &settings);
bool Always(const ReadSettings &) { return true; }
bool Never(const ReadSettings &) { return false; }
bool TrueColourOff(const ReadSettings &settings) { return !settings.trueColour; }
bool SignedCounts(const ReadSettings &settings) { return !settings.fullCounts; }

struct Opening {
  const char *name;
  std::function<void(IldaBuilder &)> build;
  RefusedWith refused;
};

const Opening kOpenings[] = {
    {"UnknownCode", [](IldaBuilder &f) { f.SectionStart(7); }, Always},
    {"TrueColourTable", [](IldaBuilder &f) { f.SectionStart(IldaBuilder::kTrueColourTable); }, TrueColourOff},
    {"TrueColour3DFrame", [](IldaBuilder &f) { f.SectionStart(IldaBuilder::k3DTrueColourFrame); }, TrueColourOff},
    {"TrueColour2DFrame", [](IldaBuilder &f) { f.SectionStart(IldaBuilder::k2DTrueColourFrame); }, TrueColourOff},
    {"UnknownCodesInARow", [](IldaBuilder &f) { f.SectionStart(9).SectionStart(200).SectionStart(6); }, Always},
    {"NotIlda", [](IldaBuilder &f) { f.SectionStart(0, "ILDa"); }, Always},
    {"UnknownCodeBeforeNegativePoints",
     [](IldaBuilder &f) { f.SectionStart(7).SectionStart(0).Header({.numberOfPoints = -1, .totalFrames = 2}); },
     SignedCounts},
    // The walk counts the frames once it has a point, which lies past the head.
    {"UnknownCodeBeforeANegativeTotal",
     [](IldaBuilder &f) { f.SectionStart(7).SectionStart(0).Header({.numberOfPoints = 1, .totalFrames = -1}); }, Never},
    {"NegativeTotal", [](IldaBuilder &f) { f.SectionStart(1).Header({.numberOfPoints = 1, .totalFrames = -1}); },
     SignedCounts},
    // The frames after an unknown code are read: nothing is settled.
    {"UnknownCodeBeforeAFrame",
     [](IldaBuilder &f) { f.SectionStart(7).Frame3D({.totalFrames = 1}, test::TestPoints(0, 2)); }, Never},
    {"PaletteFirst",
     [](IldaBuilder &f) {
       f.Palette({{1, 2, 3}});
     },
     Never},
};

struct HeadCase {
  std::string name;
  Opening opening;
  ReadSettings settings;
  bool fromFile;
};

void PrintTo(const HeadCase &row, std::ostream *out) { *out << row.name; }

std::vector<HeadCase> HeadCases() {
  struct Setting {
    const char *name;
    ReadSettings settings;
  };
  const Setting settings[] = {
      {"NoOption", {}},
      {"TrueColour", {.trueColour = true}},
      {"FullCounts", {.fullCounts = true}},
      {"EveryOption", {.trueColour = true, .zpmSuffixAnyCase = true, .fullCounts = true}},
  };
  std::vector<HeadCase> rows;
  for (const Opening &opening : kOpenings) {
    for (const Setting &setting : settings) {
      for (const bool fromFile : {false, true}) {
        rows.push_back({std::string(opening.name) + "_" + setting.name + (fromFile ? "_File" : "_Memory"), opening,
                        setting.settings, fromFile});
      }
    }
  }
  return rows;
}

struct Outcome {
  Status result;
  std::string words;
  std::vector<std::string> questions;
};

class OpeningSections : public testing::TestWithParam<HeadCase> {
 protected:
  // The outcome of `read`, with the questions it asked.
  Outcome Run(const std::function<Status()> &read) {
    messages.Forget();
    ClearFailureText();
    Outcome outcome{read(), FailureText(), {}};
    for (const auto &message : messages.Messages()) {
      outcome.questions.push_back(message.text);
    }
    return outcome;
  }

  test::ScriptedMessages messages;
  test::TempDir dir;
  ReadIlda reader;
};

TEST_P(OpeningSections, SettleTheLoadFromTheHeadWithTheWholeFilesAnswer) {
  const HeadCase &c = GetParam();
  IldaBuilder opening;
  c.opening.build(opening);
  std::vector<std::uint8_t> bytes(opening.Bytes().begin(), opening.Bytes().end());
  bytes.resize(bytes.size() + kTailLength, 'x');

  auto whole = test::NewMovie();
  const Outcome expected = Run([&] { return test::ReadSections(reader, bytes, *whole, 0, false, c.settings); });

  IldaMovie movie;
  LoadState load;
  const std::string path = dir.Write("movie.ild", bytes);
  const ImageSource source = c.fromFile ? ImageSource(path.c_str()) : ImageSource::InMemory(bytes);
  const Outcome read = Run([&] { return reader.ReadMovie(source, movie, load, false, c.settings); });

  EXPECT_EQ(read.result, expected.result);
  EXPECT_EQ(read.words, expected.words);
  EXPECT_EQ(read.questions, expected.questions);
  if (c.opening.refused(c.settings)) {
    EXPECT_FALSE(read.result);
    EXPECT_LE(movie.Image().size(), kHeadBound) << "only the opening sections are taken in";
  } else if (!read.result) {
    EXPECT_EQ(movie.Image().size(), bytes.size()) << "a file its head does not settle is taken in whole";
  }
}

INSTANTIATE_TEST_SUITE_P(Files, OpeningSections, testing::ValuesIn(HeadCases()), test::CaseName());

}  // namespace
}  // namespace qln
