// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "Points.h"
#include "output/pipeline/ScanArea.h"
#include "support/CaseName.h"

namespace qln::output {
namespace {

constexpr std::int16_t kLeast = std::numeric_limits<std::int16_t>::min();
constexpr std::int16_t kMost = std::numeric_limits<std::int16_t>::max();

struct AxisCase {
  const char *name;
  AxisArea area;
  std::int16_t position;
  std::int16_t expected;
};

void PrintTo(const AxisCase &row, std::ostream *out) { *out << row.name; }

class ScanAreaAxis : public ::testing::TestWithParam<AxisCase> {};

// Each row runs on either axis with the other left at the full range, so
// that the axes are also shown to be mapped apart.
TEST_P(ScanAreaAxis, MapsThePositionAndHoldsItWithinTheRange) {
  const AxisCase &row = GetParam();
  const std::int16_t other = 1234;
  std::vector<OutputPoint> points{test::Lit(row.position, other), test::Lit(other, row.position)};
  ScanArea(ScanAreaSettings{row.area, {}}).Apply(std::span(points).first(1));
  ScanArea(ScanAreaSettings{{}, row.area}).Apply(std::span(points).last(1));
  EXPECT_EQ(points[0], test::Lit(row.expected, other));
  EXPECT_EQ(points[1], test::Lit(other, row.expected));
}

INSTANTIATE_TEST_SUITE_P(
    Positions, ScanAreaAxis,
    ::testing::Values(AxisCase{"FullRangeKeepsTheLeast", {}, kLeast, kLeast},
                      AxisCase{"FullRangeKeepsTheMost", {}, kMost, kMost}, AxisCase{"HalfScale", {0.5, 0}, 1000, 500},
                      AxisCase{"HalfScaleOfTheLeast", {0.5, 0}, kLeast, -16384},
                      AxisCase{"HalvesRoundUp", {0.5, 0}, 3, 2}, AxisCase{"NegativeHalvesRoundUp", {0.5, 0}, -3, -1},
                      AxisCase{"MirrorOfTheLeastIsHeldAtTheMost", {-1, 0}, kLeast, kMost},
                      AxisCase{"MirrorOfTheMost", {-1, 0}, kMost, -32767},
                      AxisCase{"OffsetPastTheMostIsHeld", {1, 1000}, 32000, kMost},
                      AxisCase{"OffsetFromTheLeast", {1, 1000}, kLeast, -31768},
                      AxisCase{"OffsetPastTheLeastIsHeld", {1, -1000}, -32000, kLeast},
                      AxisCase{"LargestOffset", {1, std::numeric_limits<std::int32_t>::max()}, kMost, kMost},
                      AxisCase{"LeastOffset", {1, std::numeric_limits<std::int32_t>::min()}, kMost, kLeast},
                      AxisCase{"ScaleAboveOneIsOne", {2, 0}, 1000, 1000},
                      AxisCase{"ScaleBelowMinusOneIsMinusOne", {-5, 0}, 1000, -1000},
                      AxisCase{"ScaleNotANumberIsOne", {std::numeric_limits<double>::quiet_NaN(), 0}, 1000, 1000},
                      AxisCase{"ZeroScaleIsTheOffset", {0, 5000}, kLeast, 5000}),
    qln::test::CaseName());

TEST(ScanArea, LeavesTheColoursAlone) {
  std::vector<OutputPoint> points{{100, 200, 1, 2, 3, 4}, test::Dark(-100, -200)};
  ScanArea(ScanAreaSettings{{0.5, 10}, {-0.5, -10}}).Apply(points);
  const std::vector<OutputPoint> expected{{60, -110, 1, 2, 3, 4}, test::Dark(-40, 90)};
  EXPECT_EQ(points, expected);
}

}  // namespace
}  // namespace qln::output
