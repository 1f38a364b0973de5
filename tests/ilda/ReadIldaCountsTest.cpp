// SPDX-License-Identifier: MIT
// Counts of points and frames at and past what a signed 16-bit number
// holds, read signed as of old and unsigned as the standard writes them.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "IldaTesting.h"
#include "common/FailureText.h"
#include "fixtures/IldaBuilder.h"
#include "ilda/ReadIlda.h"
#include "support/CaseName.h"
#include "support/ScriptedMessages.h"
#include "support/StatusTesting.h"

namespace qln {
namespace {

using test::Failed;
using test::IldaBuilder;
using test::kOk;
using test::NewMovie;

// A 16-bit field as the builder takes it: the same bits, signed.
std::int16_t Bits(int value) { return static_cast<std::int16_t>(static_cast<std::uint16_t>(value)); }

std::vector<IldaBuilder::Point> Points(int count) {
  std::vector<IldaBuilder::Point> points(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    points[static_cast<std::size_t>(i)] = {Bits(i), Bits(-i), 1, 0, 0};
  }
  return points;
}

struct CountCase {
  const char *name;
  std::function<void(IldaBuilder &)> build;
  bool fullCounts;
  Status result;
  std::int32_t frames;
  // Frame index and the points it must hold.
  std::vector<std::pair<std::int32_t, std::int32_t>> filled;
  const char *words;
};

void PrintTo(const CountCase &row, std::ostream *out) { *out << row.name; }

std::vector<CountCase> CountCases() {
  const auto manyFrames = [](IldaBuilder &f) {
    for (int n = 0; n < 32768; ++n) {
      f.Frame3D({.frameNumber = Bits(n), .totalFrames = Bits(32768)}, Points(1));
    }
    f.EndHeader();
  };
  const auto manyPoints = [](IldaBuilder &f) { f.Frame3D({.totalFrames = 1}, Points(65535)).EndHeader(); };
  const auto highNumbers = [](IldaBuilder &f) {
    f.Frame3D({.frameNumber = 0, .totalFrames = Bits(65535)}, Points(2));
    f.Frame3D({.frameNumber = Bits(65534), .totalFrames = Bits(65535)}, Points(3)).EndHeader();
  };
  return {
      {"Frames32768Signed",
       manyFrames,
       false,
       Failed(Cause::OutOfMemory),
       0,
       {},
       "the first frame header declares -32768 frames"},
      {"Frames32768Unsigned", manyFrames, true, kOk, 32768, {{0, 1}, {32767, 1}}, ""},
      {"Points65535Signed", manyPoints, false, Failed(Cause::OutOfMemory), 1, {}, "frame 0 declares -1 points"},
      {"Points65535Unsigned", manyPoints, true, kOk, 1, {{0, 65535}}, ""},
      {"FrameNumbersPast32767Signed",
       highNumbers,
       false,
       Failed(Cause::OutOfMemory),
       0,
       {},
       "the first frame header declares -1 frames"},
      {"FrameNumbersPast32767Unsigned", highNumbers, true, kOk, 65535, {{0, 2}, {1, 0}, {65534, 3}}, ""},
  };
}

class Counts : public testing::TestWithParam<CountCase> {};

TEST_P(Counts, ReadAsTheSettingsSay) {
  const CountCase &c = GetParam();
  IldaBuilder file;
  c.build(file);
  test::ScriptedMessages messages;
  ReadIlda reader;
  auto movie = NewMovie();
  ClearFailureText();
  EXPECT_EQ(test::ReadSections(reader, file.Bytes(), *movie, 0, false, {.fullCounts = c.fullCounts}), c.result);
  EXPECT_STREQ(FailureText(), c.words);
  EXPECT_EQ(messages.Count(), 0u);
  ASSERT_EQ(movie->GetNumOfFrames(), c.frames);
  for (const auto &[frame, points] : c.filled) {
    SCOPED_TRACE("frame " + std::to_string(frame));
    const IldaFrame &filled = *movie->GetFrame(frame);
    ASSERT_EQ(filled.GetNumOfPoints(), points);
    if (points > 0) {
      const IldaPoint last = filled.PointAt(static_cast<std::size_t>(points - 1));
      EXPECT_EQ(last.GetX(), Bits(points - 1));
      EXPECT_EQ(last.GetY(), Bits(1 - points));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, Counts, testing::ValuesIn(CountCases()), test::CaseName());

}  // namespace
}  // namespace qln
