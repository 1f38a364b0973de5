// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "output/pipeline/OutputSettings.h"
#include "support/CaseName.h"

namespace qln::output {
namespace {

constexpr std::uint32_t kMost = std::numeric_limits<std::uint32_t>::max();

struct WaitCase {
  const char *name;
  PointTime wait;
  std::uint32_t pointsPerSecond;
  std::uint32_t expected;
};

void PrintTo(const WaitCase &row, std::ostream *out) { *out << row.name; }

class PointTimeWait : public ::testing::TestWithParam<WaitCase> {};

TEST_P(PointTimeWait, TakesThesePoints) {
  EXPECT_EQ(GetParam().wait.PointsAt(GetParam().pointsPerSecond), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Waits, PointTimeWait,
    ::testing::Values(WaitCase{"ACountWinsOverTheTime", {.microseconds = 400, .points = 7}, 30000, 7},
                      WaitCase{"ACountWinsAtTheFastestRate", {.microseconds = 400, .points = 7}, kMost, 7},
                      WaitCase{"ACountOfNoneWins", {.microseconds = 400, .points = 0}, 30000, 0},
                      WaitCase{"TheLargestCountStays", {.microseconds = 0, .points = kMost}, 1, kMost},
                      WaitCase{"WholePointsAreNotRoundedUp", {.microseconds = 100}, 30000, 3},
                      WaitCase{"APartPointIsRoundedUp", {.microseconds = 100}, 12000, 2},
                      WaitCase{"AMicrosecondIsAPoint", {.microseconds = 1}, 30000, 1},
                      WaitCase{"NoTimeIsNoPoints", {.microseconds = 0}, 30000, 0},
                      WaitCase{"NoRateCountsAsOne", {.microseconds = 1'000'000}, 0, 1},
                      WaitCase{"NoRateRoundsUpToTheNextSecond", {.microseconds = 1'000'001}, 0, 2},
                      WaitCase{"JustWithinACount", {.microseconds = 2'147'483'647}, 2'000'000, 4'294'967'294},
                      WaitCase{"BeyondACountIsTheLargest", {.microseconds = 2'147'483'648}, 2'000'000, kMost},
                      WaitCase{"TheLongestTimeAtTheFastestRate", {.microseconds = kMost}, kMost, kMost}),
    qln::test::CaseName());

struct LimitCase {
  const char *name;
  std::uint32_t microseconds;
  std::uint32_t pointsPerSecond;
  std::uint64_t expected;
};

void PrintTo(const LimitCase &row, std::ostream *out) { *out << row.name; }

class PointsWithinLimit : public ::testing::TestWithParam<LimitCase> {};

TEST_P(PointsWithinLimit, HoldsThesePoints) {
  EXPECT_EQ(PointsWithin(GetParam().microseconds, GetParam().pointsPerSecond), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Limits, PointsWithinLimit,
    ::testing::Values(LimitCase{"TenMillisecondsAt30000", 10000, 30000, 300},
                      LimitCase{"APartPointIsLeftOut", 10000, 12345, 123},
                      LimitCase{"LessThanAPointIsNone", 10, 30000, 0}, LimitCase{"NoRateCountsAsOne", 2'500'000, 0, 2},
                      LimitCase{"TenSecondsAtAMillion", 10'000'000, 1'000'000, 10'000'000},
                      LimitCase{"TheLongestTimeAtTheFastestRate", kMost, kMost, 18'446'744'065'119}),
    qln::test::CaseName());

}  // namespace
}  // namespace qln::output
