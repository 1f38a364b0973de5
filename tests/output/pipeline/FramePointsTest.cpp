// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Points.h"
#include "output/pipeline/FramePoints.h"
#include "support/CaseName.h"

namespace qln::output {
namespace {

struct Conversion {
  const char *name;
  PointRecord record;
  OutputPoint expected;
};

void PrintTo(const Conversion &row, std::ostream *out) { *out << row.name; }

class FramePointsConversion : public ::testing::TestWithParam<Conversion> {};

TEST_P(FramePointsConversion, KeepsThePositionAndWidensTheColours) {
  EXPECT_EQ(ToOutputPoint(GetParam().record), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Records, FramePointsConversion,
    ::testing::Values(
        Conversion{"FullWhite", record::Make(10, -20, 5, 0, 255, 255, 255, 0), {10, -20, 65535, 65535, 65535, 65535}},
        Conversion{
            "IntensityIsTheBrightestColour", record::Make(0, 0, 0, 0, 1, 128, 0, 0), {0, 0, 257, 32896, 0, 32896}},
        Conversion{"BlueAloneIsItsIntensity", record::Make(0, 0, 0, 0, 0, 0, 200, 0), {0, 0, 0, 0, 51400, 51400}},
        Conversion{"BlankedIsDarkWhateverItsColours", record::Make(7, 8, 0, 255, 255, 10, 20, 3), {7, 8, 0, 0, 0, 0}},
        Conversion{"BlackIsDark", record::Make(7, 8, 0, 0, 0, 0, 0, 3), {7, 8, 0, 0, 0, 0}},
        Conversion{"EdgesOfTheRangeStay",
                   record::Make(-32768, 32767, -32768, 0, 255, 0, 0, 1),
                   {-32768, 32767, 65535, 0, 0, 65535}}),
    qln::test::CaseName());

TEST(FramePoints, LeavesOutAbsentRecordsAndAppendsInOrder) {
  const std::vector<PointRecord> records{record::Make(1, 1, 0, 0, 255, 0, 0, 4), record::None(),
                                         record::Make(2, 2, 0, 255, 0, 0, 0, 4), record::None(),
                                         record::Make(3, 3, 0, 0, 0, 255, 0, 4)};
  std::vector<OutputPoint> points{test::Dark(-9, -9)};
  ASSERT_TRUE(AppendFramePoints(records, points));
  const std::vector<OutputPoint> expected{
      test::Dark(-9, -9), {1, 1, 65535, 0, 0, 65535}, test::Dark(2, 2), {3, 3, 0, 65535, 0, 65535}};
  EXPECT_EQ(points, expected);
}

}  // namespace
}  // namespace qln::output
