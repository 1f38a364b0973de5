// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "Points.h"
#include "output/pipeline/PowerLimit.h"
#include "support/CaseName.h"

namespace qln::output {
namespace {

struct PowerCase {
  const char *name;
  double percent;
  // What red 65535, green 1000, blue 0 and intensity 257 become.
  OutputPoint expected;
};

void PrintTo(const PowerCase &row, std::ostream *out) { *out << row.name; }

class PowerLimitShare : public ::testing::TestWithParam<PowerCase> {};

TEST_P(PowerLimitShare, ScalesEveryColourAndTheIntensity) {
  std::vector<OutputPoint> points{{-32768, 32767, 65535, 1000, 0, 257}};
  PowerLimit(GetParam().percent).Apply(points);
  EXPECT_EQ(points[0], GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Percentages, PowerLimitShare,
    ::testing::Values(PowerCase{"FullPowerKeepsEveryColour", 100, {-32768, 32767, 65535, 1000, 0, 257}},
                      PowerCase{"Half", 50, {-32768, 32767, 32768, 500, 0, 129}},
                      PowerCase{"AQuarter", 25, {-32768, 32767, 16384, 250, 0, 64}},
                      PowerCase{"NoneIsDark", 0, {-32768, 32767, 0, 0, 0, 0}},
                      PowerCase{"AboveFullIsFull", 150, {-32768, 32767, 65535, 1000, 0, 257}},
                      PowerCase{"BelowNoneIsNone", -10, {-32768, 32767, 0, 0, 0, 0}},
                      PowerCase{
                          "NotANumberIsNone", std::numeric_limits<double>::quiet_NaN(), {-32768, 32767, 0, 0, 0, 0}}),
    qln::test::CaseName());

}  // namespace
}  // namespace qln::output
