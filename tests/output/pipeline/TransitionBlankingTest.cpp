// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "Points.h"
#include "output/pipeline/TransitionBlanking.h"
#include "support/CaseName.h"

namespace qln::output {
namespace {

using test::Dark;
using test::Lit;
using Frames = std::vector<std::vector<OutputPoint>>;

std::vector<OutputPoint> Blanked(const TransitionBlankingSettings &settings, const Frames &frames) {
  TransitionBlanking blanking(settings, 30000);
  std::vector<OutputPoint> out;
  for (const std::vector<OutputPoint> &frame : frames) {
    EXPECT_TRUE(blanking.Append(frame, out));
  }
  return out;
}

struct ExactCase {
  const char *name;
  TransitionBlankingSettings settings;
  Frames frames;
  std::vector<OutputPoint> expected;
};

void PrintTo(const ExactCase &row, std::ostream *out) { *out << row.name; }

class TransitionBlankingExactly : public ::testing::TestWithParam<ExactCase> {};

TEST_P(TransitionBlankingExactly, AddsTheseDarkPoints) {
  EXPECT_EQ(Blanked(GetParam().settings, GetParam().frames), GetParam().expected);
}

// Blanking with its dwells as counts of points, which the rows show as
// they are.
TransitionBlankingSettings InPoints(std::uint16_t step, std::uint32_t before, std::uint32_t after) {
  return {.largestStep = step, .dwellBefore = {.points = before}, .dwellAfter = {.points = after}};
}

const TransitionBlankingSettings kStep10Dwell1 = InPoints(10, 1, 1);

INSTANTIATE_TEST_SUITE_P(
    Moves, TransitionBlankingExactly,
    ::testing::Values(
        ExactCase{"ShortMovesStayAsTheyAre",
                  kStep10Dwell1,
                  {{Lit(0, 0), Lit(5, 5), Dark(15, 5)}, {Lit(20, 0), Lit(-300, 0)}},
                  {Lit(0, 0), Lit(5, 5), Dark(15, 5), Lit(20, 0), Lit(-300, 0)}},
        ExactCase{"BetweenFrames",
                  kStep10Dwell1,
                  {{Lit(0, 0), Lit(5, 0)}, {Lit(30, 0)}},
                  {Lit(0, 0), Lit(5, 0), Dark(5, 0), Dark(13, 0), Dark(21, 0), Dark(30, 0), Lit(30, 0)}},
        ExactCase{"FromTheCentreToTheFirstFrame",
                  InPoints(10, 2, 0),
                  {{Lit(-25, 20)}},
                  {Dark(0, 0), Dark(0, 0), Dark(-8, 6), Dark(-16, 13), Lit(-25, 20)}},
        ExactCase{"WithinAFrameToADarkPoint",
                  InPoints(10, 0, 2),
                  {{Lit(0, 0), Dark(0, 20), Lit(0, 20)}},
                  {Lit(0, 0), Dark(0, 10), Dark(0, 20), Dark(0, 20), Dark(0, 20), Lit(0, 20)}},
        ExactCase{"ALitJumpWithinAFrameIsTheMovies",
                  kStep10Dwell1,
                  {{Lit(0, 0), Lit(1000, 1000)}},
                  {Lit(0, 0), Lit(1000, 1000)}},
        ExactCase{
            "AMoveOfExactlyTheStepIsNoJump", kStep10Dwell1, {{Lit(10, -10)}, {Dark(0, 0)}}, {Lit(10, -10), Dark(0, 0)}},
        ExactCase{"ZeroStepCountsAsOne", InPoints(0, 0, 0), {{Lit(3, 0)}}, {Dark(1, 0), Dark(2, 0), Lit(3, 0)}},
        ExactCase{"Off",
                  {.enabled = false, .largestStep = 10, .dwellBefore = {.points = 1}, .dwellAfter = {.points = 1}},
                  {{Lit(0, 0), Dark(500, 0)}, {Lit(-500, 0)}},
                  {Lit(0, 0), Dark(500, 0), Lit(-500, 0)}}),
    qln::test::CaseName());

std::int32_t MoveSize(const OutputPoint &from, const OutputPoint &to) {
  return std::max(std::abs(from.x - to.x), std::abs(from.y - to.y));
}

struct MovieCase {
  const char *name;
  TransitionBlankingSettings settings;
  Frames frames;
};

void PrintTo(const MovieCase &row, std::ostream *out) { *out << row.name; }

class TransitionBlankingMovie : public ::testing::TestWithParam<MovieCase> {};

// Frame by frame: the movie's points come out in order, everything added
// between them is dark, and every move onto a dark point or onto a frame's
// first point is no larger than the step.
TEST_P(TransitionBlankingMovie, KeepsEveryPointAndNeverJumpsDark) {
  const MovieCase &row = GetParam();
  const std::int32_t step = std::max<std::int32_t>(row.settings.largestStep, 1);
  TransitionBlanking blanking(row.settings, 30000);
  std::vector<OutputPoint> out;
  OutputPoint previous = Dark(0, 0);
  for (std::size_t f = 0; f < row.frames.size(); ++f) {
    const std::vector<OutputPoint> &frame = row.frames[f];
    const std::size_t start = out.size();
    ASSERT_TRUE(blanking.Append(frame, out));
    std::size_t matched = 0;
    for (std::size_t i = start; i < out.size(); ++i) {
      const OutputPoint &point = out[i];
      const bool firstOfFrame = matched == 0 && matched < frame.size() && point == frame[0];
      if (point.IsDark() || firstOfFrame) {
        EXPECT_LE(MoveSize(previous, point), step) << "frame " << f << " output " << i;
      }
      if (matched < frame.size() && point == frame[matched]) {
        ++matched;
      } else {
        EXPECT_TRUE(point.IsDark()) << "frame " << f << " output " << i << " is lit but not the movie's";
      }
      previous = point;
    }
    EXPECT_EQ(matched, frame.size()) << "frame " << f << " lost points";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Movies, TransitionBlankingMovie,
    ::testing::Values(
        MovieCase{"CornerToCornerInSmallSteps",
                  InPoints(1000, 3, 5),
                  {{Lit(-32768, -32768), Lit(-32000, -32768)}, {Lit(32767, 32767)}, {Lit(-32768, 32767)}}},
        MovieCase{"AcrossTheWholeRangeOneUnitAtATime", InPoints(1, 0, 0), {{Lit(-32768, 0)}, {Lit(32767, 0)}}},
        MovieCase{"AStepAsLargeAsTheRange", InPoints(65535, 1, 1), {{Lit(-32768, 32767)}, {Dark(32767, -32768)}}},
        MovieCase{"UnevenDiagonals",
                  InPoints(7, 1, 2),
                  {{Lit(0, 0), Dark(-100, 33), Lit(-100, 33), Dark(250, -17)}, {Dark(1, 1), Lit(-3, 99)}}},
        MovieCase{"DarkJumpsWithinFrames",
                  InPoints(500, 0, 0),
                  {{Lit(0, 0), Lit(10000, 0), Dark(-10000, 5000), Lit(-10000, 5000), Dark(30000, -30000)},
                   {Lit(-31000, 31000), Dark(31000, -31000)}}},
        MovieCase{"EmptyFramesBetween", InPoints(100, 2, 2), {{Lit(0, 0)}, {}, {Lit(5000, 5000)}, {}, {Lit(0, 0)}}}),
    qln::test::CaseName());

}  // namespace
}  // namespace qln::output
