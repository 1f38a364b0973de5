// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <vector>

#include "Points.h"
#include "output/pipeline/StaticBeamGuard.h"
#include "support/CaseName.h"

namespace qln::output {
namespace {

using test::Dark;
using test::Lit;

std::vector<OutputPoint> Repeated(std::size_t count, const OutputPoint &point) {
  return std::vector<OutputPoint>(count, point);
}

std::vector<OutputPoint> Joined(std::initializer_list<std::vector<OutputPoint>> parts) {
  std::vector<OutputPoint> joined;
  for (const std::vector<OutputPoint> &part : parts) {
    joined.insert(joined.end(), part.begin(), part.end());
  }
  return joined;
}

// Lit points `apart` units from each other along X.
std::vector<OutputPoint> Moving(std::size_t count, std::int16_t apart) {
  std::vector<OutputPoint> points;
  for (std::size_t i = 0; i < count; ++i) {
    points.push_back(Lit(static_cast<std::int16_t>(static_cast<std::int64_t>(i) * apart - 30000), 0));
  }
  return points;
}

std::vector<OutputPoint> Alternating(std::size_t count, const OutputPoint &a, const OutputPoint &b) {
  std::vector<OutputPoint> points;
  for (std::size_t i = 0; i < count; ++i) {
    points.push_back(i % 2 == 0 ? a : b);
  }
  return points;
}

struct GuardCase {
  const char *name;
  StaticBeamGuardSettings settings;
  std::uint32_t pointsPerSecond;
  std::vector<OutputPoint> points;
  // The points the guard is to blank, by their place in the stream.
  std::vector<std::size_t> blanked;
};

void PrintTo(const GuardCase &row, std::ostream *out) { *out << row.name; }

class StaticBeamGuardRows : public ::testing::TestWithParam<GuardCase> {};

// The stream goes through in frames of three points, so that what the
// guard keeps from one frame to the next is tested by every row.
TEST_P(StaticBeamGuardRows, BlanksOnlyTheBeamThatStaysStillTooLong) {
  const GuardCase &row = GetParam();
  std::vector<OutputPoint> expected = row.points;
  for (std::size_t place : row.blanked) {
    expected[place] = Dark(expected[place].x, expected[place].y);
  }
  std::vector<OutputPoint> points = row.points;
  StaticBeamGuard guard(row.settings, row.pointsPerSecond);
  for (std::size_t start = 0; start < points.size(); start += 3) {
    guard.Apply(std::span(points).subspan(start, std::min<std::size_t>(3, points.size() - start)));
  }
  EXPECT_EQ(points, expected);
}

std::vector<std::size_t> From(std::size_t first, std::size_t end) {
  std::vector<std::size_t> places;
  for (std::size_t place = first; place < end; ++place) {
    places.push_back(place);
  }
  return places;
}

// At 1000 points a second, 5 ms are 5 points.
constexpr StaticBeamGuardSettings kFiveMs{true, 100, 5};

INSTANTIATE_TEST_SUITE_P(
    Beams, StaticBeamGuardRows,
    ::testing::Values(
        GuardCase{"StillForExactlyItsTimeStaysLit", kFiveMs, 1000, Repeated(5, Lit(0, 0)), {}},
        GuardCase{"StillForLongerIsBlankedFromThere", kFiveMs, 1000, Repeated(9, Lit(200, 200)), From(5, 9)},
        GuardCase{"StillTimeAtThePointRate", {true, 100, 10}, 30000, Repeated(302, Lit(7, 7)), From(300, 302)},
        GuardCase{"AMovingBeamPasses", kFiveMs, 1000, Moving(40, 101), {}},
        GuardCase{"WanderingWithinTheRadiusIsStill", kFiveMs, 1000, Alternating(8, Lit(0, 0), Lit(60, 80)), From(5, 8)},
        GuardCase{"JustBeyondTheRadiusMoves", kFiveMs, 1000, Alternating(8, Lit(0, 0), Lit(60, 81)), {}},
        GuardCase{"MovingAwayLightsItAgain",
                  kFiveMs,
                  1000,
                  Joined({Repeated(7, Lit(0, 0)), Repeated(3, Lit(1000, 0)), Repeated(2, Lit(0, 0))}),
                  {5, 6}},
        GuardCase{"DarkPointsPutNoTimeOnTheSpot", kFiveMs, 1000, Alternating(12, Lit(0, 0), Dark(0, 0)), {10}},
        GuardCase{"AMoveWhileDarkStartsAfresh",
                  kFiveMs,
                  1000,
                  Joined({Repeated(4, Lit(0, 0)), {Dark(5000, 0)}, Repeated(4, Lit(0, 0))}),
                  {}},
        GuardCase{"NoStillTimeStillLightsOnePoint",
                  {true, 100, 0},
                  1000,
                  Joined({Repeated(3, Lit(0, 0)), Moving(4, 1000)}),
                  {1, 2}},
        GuardCase{"Off", {false, 100, 5}, 1000, Repeated(9, Lit(0, 0)), {}}),
    qln::test::CaseName());

}  // namespace
}  // namespace qln::output
