// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "output/pipeline/FrameSchedule.h"
#include "support/CaseName.h"

namespace qln::output {
namespace {

struct ScheduleCase {
  const char *name;
  std::int32_t frameCount;
  PlayOrder order;
  std::uint32_t pointsPerSecond;
  std::uint32_t framesPerSecond;
  // The points each frame takes to show, the same for every frame.
  std::uint64_t pointsPerFrame;
  // The frames shown, in order, to the end of the show or to the end of
  // this list for a show that does not end.
  std::vector<std::int32_t> shown;
  bool ends = true;
};

void PrintTo(const ScheduleCase &row, std::ostream *out) { *out << row.name; }

class FrameScheduleRows : public ::testing::TestWithParam<ScheduleCase> {};

TEST_P(FrameScheduleRows, ShowsTheseFramesInThisOrder) {
  const ScheduleCase &row = GetParam();
  OutputSettings settings;
  settings.pointsPerSecond = row.pointsPerSecond;
  settings.framesPerSecond = row.framesPerSecond;
  FrameSchedule schedule(row.frameCount, row.order, settings);
  std::uint64_t pointsSent = 0;
  std::vector<std::int32_t> shown;
  while (shown.size() < row.shown.size()) {
    const std::optional<std::int32_t> frame = schedule.Next(pointsSent);
    if (!frame) {
      break;
    }
    shown.push_back(*frame);
    pointsSent += row.pointsPerFrame;
  }
  EXPECT_EQ(shown, row.shown);
  if (row.ends) {
    EXPECT_EQ(schedule.Next(pointsSent), std::nullopt) << "the show goes on after its last loop";
  } else {
    EXPECT_TRUE(schedule.Next(pointsSent).has_value());
  }
}

constexpr FramesToPlay kAll{};

INSTANTIATE_TEST_SUITE_P(
    Orders, FrameScheduleRows,
    ::testing::Values(ScheduleCase{"EachFrameOnce", 3, {kAll, 1}, 1000, 0, 100, {0, 1, 2}},
                      ScheduleCase{"TwoLoops", 3, {kAll, 2}, 1000, 0, 100, {0, 1, 2, 0, 1, 2}},
                      ScheduleCase{"ARangeTwice", 4, {{1, 2}, 2}, 1000, 0, 100, {1, 2, 1, 2}},
                      ScheduleCase{"OneFrame", 5, {{3, 3}, 1}, 1000, 0, 100, {3}},
                      ScheduleCase{"ARangeCutToTheMovie", 4, {{2, 100}, 1}, 1000, 0, 100, {2, 3}},
                      ScheduleCase{"ARangeFromBeforeTheFirst", 4, {{-5, 1}, 1}, 1000, 0, 100, {0, 1}},
                      ScheduleCase{"AnEmptyRange", 4, {{3, 1}, 1}, 1000, 0, 100, {}},
                      ScheduleCase{"AFrameBeyondTheMovie", 4, {{4, 4}, 1}, 1000, 0, 100, {}},
                      ScheduleCase{"NoFrames", 0, {kAll, 0}, 1000, 0, 100, {}},
                      ScheduleCase{"Forever", 3, {kAll, 0}, 1000, 0, 100, {0, 1, 2, 0, 1, 2, 0, 1, 2, 0}, false},
                      ScheduleCase{"AtTheMoviesOwnRate", 3, {kAll, 1}, 1000, 10, 100, {0, 1, 2}},
                      ScheduleCase{"FramesLongerThanTheirTimeAreSkipped", 5, {kAll, 1}, 1000, 20, 100, {0, 2, 4}},
                      ScheduleCase{
                          "FramesShorterThanTheirTimeAreRepeated", 3, {kAll, 1}, 1000, 5, 100, {0, 0, 1, 1, 2, 2}},
                      ScheduleCase{"UnevenRepeats", 3, {kAll, 1}, 1000, 10, 30, {0, 0, 0, 0, 1, 1, 1, 2, 2, 2}},
                      ScheduleCase{"ARangeTwiceAtARate", 4, {{1, 2}, 2}, 1000, 10, 100, {1, 2, 1, 2}},
                      ScheduleCase{"SkippingAcrossLoops", 3, {kAll, 2}, 1000, 20, 100, {0, 2, 1}},
                      ScheduleCase{"ForeverAtARate", 2, {kAll, 0}, 1000, 20, 100, {0, 0, 0, 0}, false},
                      ScheduleCase{"EmptyFramesStillMoveOn", 3, {kAll, 1}, 1000, 10, 0, {0, 1, 2}},
                      ScheduleCase{"NoPointRateCountsAsOne", 3, {kAll, 1}, 0, 1, 1, {0, 1, 2}}),
    qln::test::CaseName());

}  // namespace
}  // namespace qln::output
