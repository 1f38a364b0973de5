// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "Points.h"
#include "output/pipeline/FramePoints.h"
#include "output/pipeline/Pipeline.h"
#include "support/CaseName.h"

namespace qln::output {
namespace {

using test::Dark;
using test::Lit;

// Frames of every kind of record, the range's edges among them: lit and
// blanked, coloured and black, absent ones between.
std::vector<std::vector<PointRecord>> MixedFrames() {
  std::vector<std::vector<PointRecord>> frames;
  std::uint32_t state = 12345;
  const auto next = [&state] {
    state = state * 1103515245u + 12345u;
    return state >> 8;
  };
  for (std::int16_t f = 0; f < 6; ++f) {
    std::vector<PointRecord> frame{record::Make(-32768, 32767, 0, 0, 255, 255, 255, f),
                                   record::Make(32767, -32768, 0, 255, 255, 0, 0, f)};
    for (int i = 0; i < 200; ++i) {
      const std::uint32_t bits = next();
      if (bits % 17 == 0) {
        frame.push_back(record::None());
        continue;
      }
      frame.push_back(record::Make(static_cast<std::int16_t>(bits), static_cast<std::int16_t>(bits >> 7),
                                   static_cast<std::int16_t>(bits >> 3), bits % 5 == 0 ? record::kBlanked : 0,
                                   static_cast<std::uint8_t>(bits), static_cast<std::uint8_t>(bits >> 4),
                                   static_cast<std::uint8_t>(bits >> 9), f));
    }
    frames.push_back(frame);
  }
  return frames;
}

OutputSettings EverythingOff() {
  OutputSettings settings;
  settings.blanking.enabled = false;
  settings.colourDelay = {.points = 0};
  settings.guard.enabled = false;
  return settings;
}

TEST(Pipeline, WithEveryStepOffSendsTheMoviesPointsAsTheyAre) {
  Pipeline pipeline(EverythingOff());
  std::vector<OutputPoint> sent{Lit(1, 2)};
  std::vector<OutputPoint> expected{Lit(1, 2)};
  for (const std::vector<PointRecord> &frame : MixedFrames()) {
    ASSERT_TRUE(pipeline.AppendFrame(frame, sent));
    ASSERT_TRUE(AppendFramePoints(frame, expected));
  }
  EXPECT_EQ(sent, expected);
}

std::int32_t LargestMove(const std::vector<OutputPoint> &points) {
  std::int32_t largest = 0;
  for (std::size_t i = 1; i < points.size(); ++i) {
    largest = std::max({largest, std::abs(points[i].x - points[i - 1].x), std::abs(points[i].y - points[i - 1].y)});
  }
  return largest;
}

// The dark moves are planned where the beam goes, after the area: a movie's
// jump of 30000 units, halved, takes 15 steps of 1000.
TEST(Pipeline, PlansTheDarkMovesOnTheScaledPositions) {
  OutputSettings settings = EverythingOff();
  settings.area.x = {0.5, 0};
  settings.blanking = {.largestStep = 1000, .dwellBefore = {.points = 0}, .dwellAfter = {.points = 0}};
  Pipeline pipeline(settings);
  std::vector<OutputPoint> sent;
  ASSERT_TRUE(pipeline.AppendFrame(std::vector{record::Make(0, 0, 0, 0, 255, 255, 255, 0)}, sent));
  ASSERT_TRUE(pipeline.AppendFrame(std::vector{record::Make(30000, 0, 0, 0, 255, 255, 255, 1)}, sent));
  ASSERT_EQ(sent.size(), 2u + 14u);
  EXPECT_EQ(sent.back(), Lit(15000, 0));
  EXPECT_LE(LargestMove(sent), 1000);
}

// The guard judges the colours where the DAC shows them, after the delay:
// colours the delay carries from a moving beam onto a still dwell make a
// still lit beam, which it blanks, and which nothing after it lights again.
TEST(Pipeline, GuardsTheDelayedColours) {
  OutputSettings settings = EverythingOff();
  settings.pointsPerSecond = 1000;
  settings.colourDelay = {.points = 10};
  settings.guard = {.radius = 100, .smallestExtent = 0, .longestStillMicroseconds = 5000};
  Pipeline pipeline(settings);
  std::vector<PointRecord> frame;
  std::vector<OutputPoint> expected;
  for (std::int16_t i = 0; i < 10; ++i) {
    const auto x = static_cast<std::int16_t>(-30000 + 3000 * i);
    frame.push_back(record::Make(x, 0, 0, 0, 255, 255, 255, 0));
    expected.push_back(Dark(x, 0));
  }
  frame.insert(frame.end(), 20, record::Make(0, 0, 0, record::kBlanked, 0, 0, 0, 0));
  expected.insert(expected.end(), 5, Lit(0, 0));
  expected.insert(expected.end(), 15, Dark(0, 0));
  std::vector<OutputPoint> sent;
  ASSERT_TRUE(pipeline.AppendFrame(frame, sent));
  EXPECT_EQ(sent, expected);
}

struct TimeCase {
  const char *name;
  std::uint32_t pointsPerSecond;
  PointTime dwellBefore;
  PointTime dwellAfter;
  PointTime colourDelay;
  // The points each takes.
  std::size_t before;
  std::size_t after;
  std::size_t delay;
};

void PrintTo(const TimeCase &row, std::ostream *out) { *out << row.name; }

class PipelineTimes : public ::testing::TestWithParam<TimeCase> {};

// A still stretch where the beam starts, long enough to show the longest
// colour delay, then a jump of 10000 units: the dark points the jump leaves
// at its start and at its target are the dwells, and the lit stretch's
// first lit point shows the delay.
TEST_P(PipelineTimes, TakeThesePointsAtTheRate) {
  const TimeCase &row = GetParam();
  OutputSettings settings = EverythingOff();
  settings.pointsPerSecond = row.pointsPerSecond;
  settings.blanking = {.dwellBefore = row.dwellBefore, .dwellAfter = row.dwellAfter};
  settings.colourDelay = row.colourDelay;
  Pipeline pipeline(settings);
  constexpr std::size_t kStill = 300;
  std::vector<OutputPoint> sent;
  ASSERT_TRUE(pipeline.AppendFrame(std::vector(kStill, record::Make(0, 0, 0, 0, 255, 255, 255, 0)), sent));
  ASSERT_TRUE(pipeline.AppendFrame(std::vector{record::Make(10000, 0, 0, 0, 255, 255, 255, 1)}, sent));
  const auto at = [&sent](std::int16_t x) {
    return static_cast<std::size_t>(std::count_if(
        sent.begin(), sent.end(), [x](const OutputPoint &point) { return point.x == x && point.y == 0; }));
  };
  EXPECT_EQ(at(0) - kStill, row.before);
  EXPECT_EQ(at(10000) - 1, row.after);
  const auto firstLit =
      std::find_if(sent.begin(), sent.end(), [](const OutputPoint &point) { return !point.IsDark(); });
  EXPECT_EQ(static_cast<std::size_t>(firstLit - sent.begin()), row.delay);
}

constexpr PointTime kEndDwell{.microseconds = 100};
constexpr PointTime kStartDwell{.microseconds = 400};

INSTANTIATE_TEST_SUITE_P(
    Settings, PipelineTimes,
    ::testing::Values(TimeCase{"TheDefaultsAt30000", 30000, kEndDwell, kStartDwell, {}, 3, 12, 0},
                      TimeCase{"TheDefaultsAt100000", 100000, kEndDwell, kStartDwell, {}, 10, 40, 0},
                      TimeCase{"TheDefaultsAt12000AreRoundedUp", 12000, kEndDwell, kStartDwell, {}, 2, 5, 0},
                      TimeCase{"AColourDelayInTime", 30000, kEndDwell, kStartDwell, {.microseconds = 100}, 3, 12, 3},
                      TimeCase{
                          "AColourDelayIsRoundedUp", 12000, kEndDwell, kStartDwell, {.microseconds = 250}, 2, 5, 3},
                      TimeCase{"CountsWinAt100000",
                               100000,
                               {.microseconds = 100, .points = 1},
                               {.microseconds = 400, .points = 2},
                               {.microseconds = 100, .points = 4},
                               1,
                               2,
                               4},
                      TimeCase{"CountsWinAt12000",
                               12000,
                               {.microseconds = 100, .points = 1},
                               {.microseconds = 400, .points = 2},
                               {.microseconds = 100, .points = 4},
                               1,
                               2,
                               4},
                      TimeCase{"CountsOfNoneWin",
                               30000,
                               {.microseconds = 100, .points = 0},
                               {.microseconds = 400, .points = 0},
                               {.microseconds = 100, .points = 0},
                               0,
                               0,
                               0},
                      TimeCase{"TheLongestTimesAtAMillion",
                               1'000'000,
                               {.microseconds = 100'000},
                               {.microseconds = 100'000},
                               {.microseconds = 100'000},
                               100'000,
                               100'000,
                               kLongestColourDelay},
                      TimeCase{"TheLargestCountsAtAMillion",
                               1'000'000,
                               {.points = 1000},
                               {.points = 1000},
                               {.points = kLongestColourDelay},
                               1000,
                               1000,
                               kLongestColourDelay},
                      TimeCase{"AColourDelayBeyondSixteenBitsIsTheLongest",
                               1'000'000,
                               kEndDwell,
                               kStartDwell,
                               {.microseconds = 65536 + 10},
                               100,
                               400,
                               kLongestColourDelay},
                      TimeCase{"NoRateCountsAsOne", 0, kEndDwell, kStartDwell, {}, 1, 1, 0}),
    qln::test::CaseName());

TEST(Pipeline, DimsBeforeItSends) {
  OutputSettings settings = EverythingOff();
  settings.maxPowerPercent = 50;
  Pipeline pipeline(settings);
  std::vector<OutputPoint> sent;
  ASSERT_TRUE(pipeline.AppendFrame(std::vector{record::Make(9, 9, 0, 0, 255, 0, 0, 0)}, sent));
  EXPECT_EQ(sent, (std::vector<OutputPoint>{{9, 9, 32768, 0, 0, 32768}}));
}

}  // namespace
}  // namespace qln::output
