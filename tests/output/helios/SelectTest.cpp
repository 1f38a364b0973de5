// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <string>
#include <vector>

#include "PluggedDacs.h"
#include "Shows.h"
#include "common/FailureText.h"
#include "output/helios/PlayHelios.h"
#include "output/helios/SelectHelios.h"
#include "support/StatusTesting.h"

namespace qln::output::helios {
namespace {

using test::Dac;
using test::NumberedShow;
using test::PluggedDacs;

// A DAC's place in this list is its number on the bus, which the `chosen` field of the rows below
// refers to. All three open without trouble.
const std::vector<Dac> kThreeDacs{{"Helios 1042"}, {"Stage left"}, {"Stage right"}};

// Plays ten frames of 300 points through the real selection code, on the models' bus and fake
// clock. `stop` is never set, so a play that succeeds ends because its show did.
Status PlayTo(PluggedDacs &dacs, const HeliosTarget &target) {
  const std::atomic<bool> stop{false};
  PlayStatus status;
  StreamSettings settings;
  NumberedShow show(300, 10);
  // Clears words left by an earlier play, so that what a test reads afterwards comes from this
  // one.
  ClearFailureText();
  return PlayHelios(dacs.Bus(), dacs.clock, target, show, settings, stop, status);
}

// `chosen` is the position in kThreeDacs of the one DAC that must play.
struct TargetCase {
  std::string name;
  HeliosTarget target;
  std::size_t chosen;
};

void PrintTo(const TargetCase &row, std::ostream *out) { *out << row.name; }

class Target : public ::testing::TestWithParam<TargetCase> {};

// Checks the DACs passed over as well as the chosen one: finding a name can mean opening several,
// and one left claimed would be refused to the next player.
TEST_P(Target, PlaysOnTheDacItNamesAloneAndLeavesEveryDacClosed) {
  const TargetCase &c = GetParam();
  PluggedDacs dacs(kThreeDacs);
  EXPECT_EQ(PlayTo(dacs, c.target), qln::test::kOk) << FailureText();
  for (std::size_t i = 0; i < dacs.Size(); ++i) {
    SCOPED_TRACE(i);
    // The whole show, 10 frames of 300 points, must reach the chosen DAC and no point another.
    EXPECT_EQ(dacs.Sink(i).Shown(), i == c.chosen ? 3000u : 0u);
    EXPECT_FALSE(dacs.Model(i).Claimed());
  }
}

// The last row gives a number and a name that agree; the pair that disagrees is among the misses
// below.
INSTANTIATE_TEST_SUITE_P(Targets, Target,
                         ::testing::Values(TargetCase{"TheFirstWhenNoneIsNamed", {}, 0},
                                           TargetCase{"ByNumber", {.index = 1, .name = {}}, 1},
                                           TargetCase{"ByTheNameItReports", {.index = {}, .name = "Stage right"}, 2},
                                           TargetCase{"ByNumberAndName", {.index = 1, .name = "Stage left"}, 1}),
                         [](const ::testing::TestParamInfo<TargetCase> &row) { return row.param.name; });

// `dacs` sets what is plugged in and how opening each turns out. `words` is compared whole, so a
// change to a message's wording must be made here too.
struct MissCase {
  std::string name;
  std::vector<Dac> dacs;
  HeliosTarget target;
  const char *words;
};

void PrintTo(const MissCase &row, std::ostream *out) { *out << row.name; }

class Missed : public ::testing::TestWithParam<MissCase> {};

// Frames are checked and not commands, since a DAC that opens may be asked its name before it is
// turned down.
TEST_P(Missed, IsUnreachableInWordsWithNothingSent) {
  const MissCase &c = GetParam();
  PluggedDacs dacs(c.dacs);
  EXPECT_EQ(PlayTo(dacs, c.target), qln::test::Failed(Cause::Unreachable));
  EXPECT_STREQ(FailureText(), c.words);
  for (std::size_t i = 0; i < dacs.Size(); ++i) {
    EXPECT_TRUE(dacs.Model(i).Frames().empty());
    EXPECT_FALSE(dacs.Model(i).Claimed());
  }
}

// Shared by two rows: a lone DAC that refuses access gives the same advice whether it was asked
// for by name or by default.
constexpr const char *kPermissionWords =
    "the Helios DAC 0 cannot be opened: permission denied; install quillon's udev rule (60-quillon-helios.rules) or "
    "run as a user with access to it";

// Numbers start at 0, so with two plugged in, 2 is the first that is missing. A DAC that cannot be
// opened cannot tell its name: asking for "A" while A is denied lists "B" as answering and counts
// one unopened. When no DAC opens at all, the reason for the failed opening is given in place of
// the list.
INSTANTIATE_TEST_SUITE_P(
    Misses, Missed,
    ::testing::Values(
        MissCase{"NonePluggedIn", {}, {}, "no Helios DAC is plugged in"},
        MissCase{"NumberBeyondThosePluggedIn",
                 {{"A"}, {"B"}},
                 {.index = 2, .name = {}},
                 "there is no Helios DAC 2: 2 are plugged in"},
        MissCase{"NumberBeyondTheOnePluggedIn",
                 {{"A"}},
                 {.index = 1, .name = {}},
                 "there is no Helios DAC 1: 1 is plugged in"},
        MissCase{"NameNoneReports",
                 {{"A"}, {"B"}},
                 {.index = {}, .name = "C"},
                 "no Helios DAC plugged in is named \"C\" (those that answer: \"A\", \"B\")"},
        MissCase{"NameWhileOneCannotBeOpened",
                 {{"A", UsbOutcome::AccessDenied}, {"B"}},
                 {.index = {}, .name = "A"},
                 "no Helios DAC plugged in is named \"A\" (those that answer: \"B\"; 1 cannot be opened)"},
        MissCase{
            "NameWhenNoneMayBeOpened", {{"A", UsbOutcome::AccessDenied}}, {.index = {}, .name = "A"}, kPermissionWords},
        MissCase{"PermissionDenied", {{"A", UsbOutcome::AccessDenied}}, {}, kPermissionWords},
        MissCase{"InUseByAnotherProgram",
                 {{"A", UsbOutcome::InUse}},
                 {},
                 "the Helios DAC 0 cannot be opened: another program is using it"},
        MissCase{
            "UnpluggedAsItIsOpened", {{"A", UsbOutcome::NoDevice}}, {}, "the Helios DAC 0 is no longer plugged in"},
        MissCase{"OpeningFails",
                 {{"A", UsbOutcome::Failed}},
                 {},
                 "the Helios DAC 0 cannot be opened: opening the USB device failed: Input/Output Error"},
        MissCase{"NumberAndAnotherName",
                 {{"A"}, {"B"}},
                 {.index = 1, .name = "A"},
                 "the Helios DAC 1 is named \"B\", not \"A\""}),
    [](const ::testing::TestParamInfo<MissCase> &row) { return row.param.name; });

TEST(HeliosTarget, ADacAnotherPlayerHoldsIsInUse) {
  PluggedDacs dacs({{"A"}});
  // Takes the interface as another player would and keeps it. The plug itself is set to open
  // normally, so the refusal has to come from the claim, unlike the InUse row above, where the
  // plug is told to fail.
  ASSERT_TRUE(dacs.Model(0).Claim());
  EXPECT_EQ(PlayTo(dacs, {}), qln::test::Failed(Cause::Unreachable));
  EXPECT_STREQ(FailureText(), "the Helios DAC 0 cannot be opened: another program is using it");
  // A player without the claim must not send even a question, which could disturb the one that is
  // playing.
  EXPECT_TRUE(dacs.Model(0).Commands().empty());
}

// One DAC that refuses to open must not fail the listing or shift the numbers of those after it,
// as a user picks a DAC by these numbers.
TEST(FindHeliosDacs, ListsEachDacPluggedInByNumberWithItsNameAndFirmware) {
  PluggedDacs dacs({{"Stage left", UsbOutcome::Done, 6}, {"", UsbOutcome::AccessDenied}, {"Stage right"}});
  const Expected<std::vector<FoundHelios>> found = FindHeliosDacs(dacs.Bus(), dacs.clock);
  ASSERT_TRUE(found.has_value()) << FailureText();
  // Fatal when it fails, because the lines below index three entries.
  ASSERT_EQ(found->size(), 3u);
  EXPECT_EQ((*found)[0].index, 0u);
  EXPECT_EQ((*found)[0].name, "Stage left");
  EXPECT_EQ((*found)[0].firmware, 6u);
  // One that cannot be opened is there, without a name.
  EXPECT_EQ((*found)[1].index, 1u);
  EXPECT_EQ((*found)[1].name, "");
  // The model behind this plug has firmware 6 by default, so 0 shows that nothing was read from
  // it.
  EXPECT_EQ((*found)[1].firmware, 0u);
  EXPECT_EQ((*found)[2].name, "Stage right");
  // The listing succeeded, so the refused opening must leave no failure words behind for a caller
  // to find.
  EXPECT_FALSE(HasFailureText());
  for (std::size_t i = 0; i < dacs.Size(); ++i) {
    EXPECT_FALSE(dacs.Model(i).Claimed());
    EXPECT_TRUE(dacs.Model(i).Frames().empty());
  }
}

// An empty bus is a successful, empty list here, where a play on the same bus fails as
// unreachable.
TEST(FindHeliosDacs, FindsNoneWhenNoneIsPluggedIn) {
  PluggedDacs dacs({});
  const Expected<std::vector<FoundHelios>> found = FindHeliosDacs(dacs.Bus(), dacs.clock);
  ASSERT_TRUE(found.has_value());
  EXPECT_TRUE(found->empty());
}

}  // namespace
}  // namespace qln::output::helios
