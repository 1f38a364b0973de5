// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "common/LoadState.h"

namespace qln {
namespace {

TEST(LoadState, StartsAtZeroAndTakesOnlyPercentages) {
  LoadState load;
  EXPECT_EQ(load.Percent(), 0);
  load.Progress(100);
  EXPECT_EQ(load.Percent(), 100);
  load.Progress(101);
  load.Progress(-1);
  EXPECT_EQ(load.Percent(), 100);
  load.Progress(0);
  EXPECT_EQ(load.Percent(), 0);
}

TEST(LoadState, StopEndsTheReadAtItsNextStep) {
  LoadState load;
  EXPECT_TRUE(load.KeepLoading());
  EXPECT_TRUE(load.BeforeStep());
  load.Stop();
  EXPECT_FALSE(load.KeepLoading());
  EXPECT_FALSE(load.BeforeStep());
}

}  // namespace
}  // namespace qln
