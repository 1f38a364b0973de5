// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <numbers>
#include <span>
#include <vector>

#include "Points.h"
#include "output/pipeline/StaticBeamGuard.h"
#include "support/CaseName.h"

namespace qln::output {
namespace {

using test::Dark;
using test::Lit;
using Points = std::vector<OutputPoint>;

Points Repeated(std::size_t count, const OutputPoint &point) { return Points(count, point); }

Points Joined(std::initializer_list<Points> parts) {
  Points joined;
  for (const Points &part : parts) {
    joined.insert(joined.end(), part.begin(), part.end());
  }
  return joined;
}

// `count` points that visit `places` in turn, one point a visit.
Points InTurn(std::size_t count, std::initializer_list<OutputPoint> places) {
  Points points;
  for (std::size_t i = 0; i < count; ++i) {
    points.push_back(places.begin()[i % places.size()]);
  }
  return points;
}

Points Looped(std::size_t loops, const Points &loop) {
  Points points;
  for (std::size_t i = 0; i < loops; ++i) {
    points.insert(points.end(), loop.begin(), loop.end());
  }
  return points;
}

OutputPoint LitAt(double x, double y) {
  return Lit(static_cast<std::int16_t>(std::lround(x)), static_cast<std::int16_t>(std::lround(y)));
}

// Lit points `apart` units from each other along X, from `first`.
Points Moving(std::size_t count, std::int32_t apart, std::int32_t first = -30000) {
  Points points;
  for (std::size_t i = 0; i < count; ++i) {
    points.push_back(Lit(static_cast<std::int16_t>(first + static_cast<std::int32_t>(i) * apart), 0));
  }
  return points;
}

// A beam that sweeps the range from side to side, 60 units a point.
Points Sweeps(std::size_t sweeps) {
  Points points;
  for (std::size_t sweep = 0; sweep < sweeps; ++sweep) {
    Points along = Moving(1000, 60);
    if (sweep % 2 == 1) {
      std::reverse(along.begin(), along.end());
    }
    points.insert(points.end(), along.begin(), along.end());
  }
  return points;
}

// One loop of a circle away from the centre of the range, where the beam
// rests before the stream.
Points Circle(double radius, std::size_t points) {
  Points loop;
  for (std::size_t i = 0; i < points; ++i) {
    const double angle = 2 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(points);
    loop.push_back(LitAt(4000 + radius * std::cos(angle), -3000 + radius * std::sin(angle)));
  }
  return loop;
}

// The corners of a five-pointed star about the centre, outer and inner in
// turn.
std::array<OutputPoint, 10> StarCorners(double outer, double inner) {
  std::array<OutputPoint, 10> corners{};
  for (std::size_t i = 0; i < corners.size(); ++i) {
    const double angle = std::numbers::pi / 2 + std::numbers::pi * static_cast<double>(i) / 5;
    const double radius = i % 2 == 0 ? outer : inner;
    corners[i] = LitAt(radius * std::cos(angle), radius * std::sin(angle));
  }
  return corners;
}

// One loop of a star outline, 30 points an edge.
Points Star(double outer, double inner) {
  const std::array<OutputPoint, 10> corners = StarCorners(outer, inner);
  Points loop;
  for (std::size_t i = 0; i < corners.size(); ++i) {
    const OutputPoint &from = corners[i];
    const OutputPoint &to = corners[(i + 1) % corners.size()];
    for (int step = 0; step < 30; ++step) {
      loop.push_back(LitAt(from.x + (to.x - from.x) * step / 30.0, from.y + (to.y - from.y) * step / 30.0));
    }
  }
  return loop;
}

// One loop of a dotted star: 20 lit points on each corner, 10 dark ones
// on the way to the next.
Points StarDots(double outer, double inner) {
  Points loop;
  for (const OutputPoint &corner : StarCorners(outer, inner)) {
    loop.insert(loop.end(), 20, corner);
    loop.insert(loop.end(), 10, Dark(corner.x, corner.y));
  }
  return loop;
}

std::vector<std::size_t> From(std::size_t first, std::size_t end) {
  std::vector<std::size_t> places;
  for (std::size_t place = first; place < end; ++place) {
    places.push_back(place);
  }
  return places;
}

// The places of the lit points after the first `kept`.
std::vector<std::size_t> LitAfter(const Points &points, std::size_t kept) {
  std::vector<std::size_t> places;
  std::size_t lit = 0;
  for (std::size_t place = 0; place < points.size(); ++place) {
    if (!points[place].IsDark() && ++lit > kept) {
      places.push_back(place);
    }
  }
  return places;
}

struct GuardCase {
  const char *name;
  StaticBeamGuardSettings settings;
  std::uint32_t pointsPerSecond;
  Points points;
  // The points the guard is to blank, by their place in the stream.
  std::vector<std::size_t> blanked;
};

void PrintTo(const GuardCase &row, std::ostream *out) { *out << row.name; }

class StaticBeamGuardRows : public ::testing::TestWithParam<GuardCase> {};

// The stream goes through in frames of uneven sizes, empty ones among
// them, so that what the guard carries from one frame to the next is
// tested by every row.
TEST_P(StaticBeamGuardRows, BlanksOnlyTheBeamThatStaysStillTooLong) {
  const GuardCase &row = GetParam();
  Points expected = row.points;
  for (std::size_t place : row.blanked) {
    expected[place] = Dark(expected[place].x, expected[place].y);
  }
  Points points = row.points;
  StaticBeamGuard guard(row.settings, row.pointsPerSecond);
  constexpr std::array<std::size_t, 8> kFrameSizes{3, 1, 0, 17, 250, 2, 64, 7};
  for (std::size_t start = 0, frame = 0; start < points.size(); ++frame) {
    const std::size_t size = std::min(kFrameSizes[frame % kFrameSizes.size()], points.size() - start);
    guard.Apply(std::span(points).subspan(start, size));
    start += size;
  }
  ASSERT_EQ(points.size(), expected.size());
  for (std::size_t i = 0; i < points.size(); ++i) {
    ASSERT_EQ(points[i], expected[i]) << "point " << i;
  }
}

// At 1000 points a second, 10 ms are 10 points.
constexpr StaticBeamGuardSettings kTenPoints{.radius = 100, .smallestExtent = 200, .longestStillMicroseconds = 10000};
// At 30000 points a second, the default 10 ms are 300 points.
constexpr StaticBeamGuardSettings kDefaults{};

const OutputPoint kA = Lit(-5000, 0);
const OutputPoint kB = Lit(5000, 0);
const OutputPoint kC = Lit(0, 8000);
const OutputPoint kD = Lit(0, -8000);
const OutputPoint kE = Lit(20000, 20000);
const OutputPoint kF = Lit(-20000, -20000);

Points TwoSpotsWithDarkMovesBetween() {
  return Looped(30, Joined({Repeated(20, kA), Repeated(10, Dark(0, 0)), Repeated(20, kB), Repeated(10, Dark(0, 0))}));
}

Points ACircleBesideASpot() { return Looped(15, Joined({Circle(500, 100), Repeated(20, Lit(10000, 10000))})); }

// Dark points that cross to the edge of the range and back, as a dark
// move goes, past more places than an episode holds.
Points DarkThereAndBack() {
  Points there;
  for (std::int16_t x = 0; x <= 30000; x += 1000) {
    there.push_back(Dark(x, 0));
  }
  Points back(there.rbegin(), there.rend());
  return Joined({there, back});
}

Points DarkBetweenTwoStretches() {
  return Joined({Repeated(200, Lit(0, 0)), Repeated(500, Dark(0, 0)), DarkThereAndBack(), Repeated(200, Lit(0, 0))});
}

// Lit points that fill an episode's spots and its box, one each, and then
// stay on the last spot: the eleventh lit point is the first beyond the
// time.
constexpr StaticBeamGuardSettings kTenPointsNoBox{
    .radius = 100, .smallestExtent = 0, .longestStillMicroseconds = 10000};

Points AFullEpisodeThen(const OutputPoint &last) {
  return Joined(
      {{Lit(-20000, 0), Lit(20000, 0), Lit(0, 20000), Lit(0, 0), Lit(20000, 20000)}, Repeated(6, Lit(0, 0)), {last}});
}

INSTANTIATE_TEST_SUITE_P(
    Beams, StaticBeamGuardRows,
    ::testing::Values(
        GuardCase{"StillForExactlyItsTimeStaysLit", kTenPoints, 1000, Repeated(10, Lit(0, 0)), {}},
        GuardCase{"StillForLongerIsBlankedFromThere", kTenPoints, 1000, Repeated(14, Lit(200, 200)), From(10, 14)},
        GuardCase{"StillTimeAtThePointRate",
                  {.radius = 100, .longestStillMicroseconds = 10000},
                  30000,
                  Repeated(302, Lit(7, 7)),
                  From(300, 302)},
        GuardCase{"StillTimeIsRoundedDownToAWholePoint", kDefaults, 12345, Repeated(130, Lit(7, 7)), From(123, 130)},
        GuardCase{"AMovingBeamPasses", kTenPoints, 1000, Moving(40, 101), {}},
        GuardCase{"WanderingWithinTheRadiusIsStill", kTenPoints, 1000, InTurn(14, {Lit(0, 0), Lit(60, 80)}),
                  From(10, 14)},
        GuardCase{"JumpingAwayLightsItAgain", kTenPoints, 1000, Joined({Repeated(14, Lit(0, 0)), Moving(10, 1000)}),
                  From(10, 18)},
        GuardCase{"DarkPointsPutNoTimeOnTheSpot", kTenPoints, 1000, InTurn(24, {Lit(0, 0), Dark(0, 0)}), {20, 22}},
        GuardCase{"GoingDarkElsewhereAndBackIsTheSameSpot",
                  kTenPoints,
                  1000,
                  Joined({Repeated(6, Lit(0, 0)), DarkThereAndBack(), Repeated(6, Lit(0, 0))}),
                  {72, 73}},
        GuardCase{"ExactlyTheRadiusFromASpotIsOnIt", kTenPointsNoBox, 1000, AFullEpisodeThen(Lit(60, 80)), {10, 11}},
        GuardCase{"JustBeyondTheRadiusOfEveryPlaceMovesOn", kTenPointsNoBox, 1000, AFullEpisodeThen(Lit(60, 81)), {10}},
        GuardCase{
            "NoStillTimeStillLightsOnePoint", {.longestStillMicroseconds = 0}, 1000, Repeated(4, Lit(0, 0)), {1, 2, 3}},
        GuardCase{"Off", {.enabled = false}, 1000, Repeated(14, Lit(0, 0)), {}},
        GuardCase{"OneStillPoint", kDefaults, 30000, Repeated(1000, Lit(1234, -4321)), From(300, 1000)},
        GuardCase{"TwoSpotsFarApart", kDefaults, 30000, InTurn(1000, {kA, kB}), From(300, 1000)},
        GuardCase{"TwoSpotsWithDarkMovesBetween", kDefaults, 30000, TwoSpotsWithDarkMovesBetween(),
                  LitAfter(TwoSpotsWithDarkMovesBetween(), 300)},
        GuardCase{"ThreeSpots", kDefaults, 30000, InTurn(999, {kA, kB, kC}), From(300, 999)},
        GuardCase{"FiveSpots", kDefaults, 30000, InTurn(1000, {kA, kB, kC, kD, kE}), From(300, 1000)},
        GuardCase{"SixSpotsAreAFigure", kDefaults, 30000, InTurn(1200, {kA, kB, kC, kD, kE, kF}), {}},
        GuardCase{"ATinyCircle", kDefaults, 30000, Looped(40, Circle(200, 50)), From(300, 2000)},
        GuardCase{"ACircleWithinTheSmallestExtent", kDefaults, 30000, Looped(20, Circle(500, 100)), From(300, 2000)},
        GuardCase{"ACircleBesideASpot", kDefaults, 30000, ACircleBesideASpot(), LitAfter(ACircleBesideASpot(), 300)},
        GuardCase{"ACircleJustWiderThanTheSmallestExtentIsAFigure", kDefaults, 30000, Looped(20, Circle(520, 100)), {}},
        GuardCase{"ACircleOfRadius3000", kDefaults, 30000, Looped(5, Circle(3000, 1000)), {}},
        GuardCase{"ASmallStar", kDefaults, 30000, Looped(10, Star(2500, 1000)), {}},
        GuardCase{"TheCornersOfASmallStarInTurn", kDefaults, 30000, Looped(10, StarDots(2500, 1000)), {}},
        GuardCase{"SweepsAcrossTheRange", kDefaults, 30000, Sweeps(4), {}},
        GuardCase{"AStillBeamThatSlidesAwayLightsAgain", kDefaults, 30000,
                  Joined({Repeated(500, Lit(0, 0)), Moving(100, 100, 100)}), From(300, 510)},
        GuardCase{"DarkGapsKeepTheStillTime", kDefaults, 30000, DarkBetweenTwoStretches(),
                  LitAfter(DarkBetweenTwoStretches(), 300)},
        GuardCase{"OffPassesEveryStillBeam",
                  {.enabled = false},
                  30000,
                  Joined({Repeated(1000, Lit(0, 0)), InTurn(1000, {kA, kB}), Looped(20, Circle(200, 50))}),
                  {}}),
    qln::test::CaseName());

}  // namespace
}  // namespace qln::output
