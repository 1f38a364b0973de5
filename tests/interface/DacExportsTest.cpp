// SPDX-License-Identifier: MIT
// The DAC exports' own answers: what they take, what they refuse and in
// which words. Plays on a DAC are tested against the emulator
// (tests/tools/PlayTest.cpp).
#include <string>

#include "interface/LibraryTest.h"

namespace qln::test {
namespace {

using DacExports = LibraryTest;

TEST_F(DacExports, AnAddressThatNamesNoDacIsRefusedInWords) {
  struct Case {
    const char *url;
    const char *words;
  };
  const Case cases[] = {
      {"",
       "not a DAC address (etherdream://HOST[:PORT], idn://HOST[:PORT], lasercube://HOST[:PORT] or "
       "helios://[N|NAME]): "},
      {"ftp://127.0.0.1",
       "not a DAC address (etherdream://HOST[:PORT], idn://HOST[:PORT], lasercube://HOST[:PORT] or helios://[N|NAME]): "
       "ftp://127.0.0.1"},
      {"etherdream://127.0.0.1:99999", "not a port: 99999"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.url);
    EXPECT_EQ(q.OpenDac(c.url), QLN_DAC_UNREACHABLE);
    EXPECT_STREQ(q.GetLastError(), c.words);
  }
  EXPECT_EQ(q.OpenDac(nullptr), QLN_DAC_UNREACHABLE);
}

// Opening sends nothing: four open at once, a fifth is refused until one closes.
TEST_F(DacExports, FourDacsAreOpenAtOnce) {
  for (int32_t dac = 0; dac < 4; ++dac) {
    EXPECT_EQ(q.OpenDac("etherdream://127.0.0.1:1"), dac);
  }
  EXPECT_EQ(q.OpenDac("idn://127.0.0.1"), QLN_FAILED);
  EXPECT_STREQ(q.GetLastError(), "four DACs are open already");
  EXPECT_TRUE(q.CloseDac(2));
  EXPECT_FALSE(q.CloseDac(2));
  EXPECT_EQ(q.OpenDac("idn://127.0.0.1"), 2);
  for (int32_t dac = 0; dac < 4; ++dac) {
    EXPECT_TRUE(q.CloseDac(dac));
  }
}

TEST_F(DacExports, SettingsTakeTheirRangeAndNothingElse) {
  const int32_t dac = q.OpenDac("idn://127.0.0.1:1");
  ASSERT_EQ(dac, 0);
  struct Case {
    int32_t setting;
    int32_t lowest;
    int32_t highest;
  };
  const Case cases[] = {
      {QLN_DAC_POINTS_PER_SECOND, 1, 1000000},
      {QLN_DAC_FRAMES_PER_SECOND, 0, 1000},
      {QLN_DAC_BLANKING, 0, 1},
      {QLN_DAC_BLANKING_STEP, 1, 65535},
      {QLN_DAC_DWELL_BEFORE, 0, 1000},
      {QLN_DAC_DWELL_AFTER, 0, 1000},
      {QLN_DAC_COLOR_DELAY, 0, 256},
      {QLN_DAC_SCALE_X, -1000, 1000},
      {QLN_DAC_SCALE_Y, -1000, 1000},
      {QLN_DAC_OFFSET_X, -65535, 65535},
      {QLN_DAC_OFFSET_Y, -65535, 65535},
      {QLN_DAC_POWER, 0, 100},
      {QLN_DAC_GUARD, 0, 1},
      {QLN_DAC_GUARD_RADIUS, 1, 65535},
      {QLN_DAC_GUARD_STILL_MS, 1, 10000},
      {QLN_DAC_DWELL_END_US, 0, 100000},
      {QLN_DAC_DWELL_START_US, 0, 100000},
      {QLN_DAC_COLOR_DELAY_US, 0, 100000},
      {QLN_DAC_GUARD_STILL_US, 100, 10000000},
      {QLN_DAC_GUARD_EXTENT, 0, 65535},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.setting);
    EXPECT_EQ(q.SetDacSetting(dac, c.setting, c.lowest), QLN_OK);
    EXPECT_EQ(q.SetDacSetting(dac, c.setting, c.highest), QLN_OK);
    EXPECT_EQ(q.SetDacSetting(dac, c.setting, c.lowest - 1), QLN_FAILED);
    EXPECT_NE(std::string(q.GetLastError()), "");
    EXPECT_EQ(q.SetDacSetting(dac, c.setting, c.highest + 1), QLN_FAILED);
  }
  EXPECT_EQ(q.SetDacSetting(dac, 0, 1), QLN_FAILED);
  EXPECT_EQ(q.SetDacSetting(dac, 21, 1), QLN_FAILED);
  EXPECT_EQ(q.SetDacSetting(1, QLN_DAC_POWER, 50), QLN_FAILED) << "a DAC that is not open";
  EXPECT_STREQ(q.GetLastError(), "DAC 1 is not open");
  EXPECT_TRUE(q.CloseDac(dac));
}

// An Ether Dream shows at most 100 000 points a second: a faster rate is
// refused as it is set, before anything is sent, naming the limit.
TEST_F(DacExports, AnEtherDreamRefusesARateBeyondItsFastest) {
  const int32_t dac = q.OpenDac("etherdream://127.0.0.1:1");
  ASSERT_EQ(dac, 0);
  EXPECT_EQ(q.SetDacSetting(dac, QLN_DAC_POINTS_PER_SECOND, 100000), QLN_OK);
  EXPECT_STREQ(q.GetLastError(), "");
  EXPECT_EQ(q.SetDacSetting(dac, QLN_DAC_POINTS_PER_SECOND, 100001), QLN_FAILED);
  EXPECT_STREQ(q.GetLastError(), "an Ether Dream shows at most 100000 points a second, not 100001");
  EXPECT_TRUE(q.CloseDac(dac));
}

// A Helios shows 7 to 65 535 points a second, whether or not one is plugged in.
TEST_F(DacExports, AHeliosRefusesARateOutsideItsOwn) {
  const int32_t dac = q.OpenDac("helios://");
  ASSERT_EQ(dac, 0);
  EXPECT_EQ(q.SetDacSetting(dac, QLN_DAC_POINTS_PER_SECOND, 65535), QLN_OK);
  EXPECT_EQ(q.SetDacSetting(dac, QLN_DAC_POINTS_PER_SECOND, 7), QLN_OK);
  EXPECT_EQ(q.SetDacSetting(dac, QLN_DAC_POINTS_PER_SECOND, 6), QLN_FAILED);
  EXPECT_STREQ(q.GetLastError(), "a Helios DAC plays 7 to 65535 points a second, not 6");
  EXPECT_EQ(q.SetDacSetting(dac, QLN_DAC_POINTS_PER_SECOND, 65536), QLN_FAILED);
  EXPECT_STREQ(q.GetLastError(), "a Helios DAC plays 7 to 65535 points a second, not 65536");
  EXPECT_TRUE(q.CloseDac(dac));
}

TEST_F(DacExports, StatusAndStopOfDacsThatAreAndAreNot) {
  const int32_t dac = q.OpenDac("etherdream://127.0.0.1:1");
  ASSERT_EQ(dac, 0);
  EXPECT_EQ(q.GetDacStatus(dac, QLN_DAC_STATE), 0);
  EXPECT_EQ(q.GetDacStatus(dac, QLN_DAC_POINTS_SENT), 0);
  EXPECT_EQ(q.GetDacStatus(dac, 0), -1);
  EXPECT_EQ(q.GetDacStatus(dac, QLN_DAC_REFUSALS), 0);
  EXPECT_EQ(q.GetDacStatus(dac, 7), -1);
  EXPECT_EQ(q.GetDacStatus(3, QLN_DAC_STATE), -1);
  EXPECT_TRUE(q.StopDac(dac));
  EXPECT_FALSE(q.StopDac(3));
  EXPECT_FALSE(q.StopDac(-1));
  EXPECT_TRUE(q.CloseDac(dac));
}

TEST_F(DacExports, APlayIsRefusedInWordsWithoutItsDacMovieOrPeer) {
  EXPECT_EQ(q.PlayOnDac(0, 0, 0, -1, 1), QLN_FAILED);
  EXPECT_STREQ(q.GetLastError(), "DAC 0 is not open");
  const int32_t dac = q.OpenDac("etherdream://127.0.0.1:1");
  ASSERT_EQ(dac, 0);
  EXPECT_EQ(q.PlayOnDac(dac, 0, 0, -1, 1), QLN_FAILED);
  EXPECT_STREQ(q.GetLastError(), "the slot holds no movie");
  ASSERT_EQ(Load("movie.ild", IldaMovieOf({3, 2}).Bytes()), 0);
  EXPECT_EQ(q.PlayOnDac(dac, 0, 2, -1, 1), QLN_FAILED) << "nothing to play is no success";
  EXPECT_STREQ(q.GetLastError(), "the movie has 2 frames, so frame 2 is none of them");
  EXPECT_EQ(q.PlayOnDac(dac, 0, 0, -1, 1), QLN_DAC_UNREACHABLE);
  EXPECT_NE(std::string(q.GetLastError()).find("no DAC answers at that address"), std::string::npos)
      << q.GetLastError();
  EXPECT_EQ(q.GetDacStatus(dac, QLN_DAC_STATE), 0) << "the DAC is free again";
  EXPECT_TRUE(q.CloseDac(dac));
}

}  // namespace
}  // namespace qln::test
