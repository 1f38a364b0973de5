// SPDX-License-Identifier: MIT
// The libusb layer on a machine with no Helios DAC: libusb itself is told
// to find no device at all, so that the tests say the same wherever they
// run, whatever is plugged in.
#include <libusb.h>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

#include "common/FailureText.h"
#include "output/helios/HeliosProtocol.h"
#include "output/helios/LibusbBus.h"
#include "output/helios/PlayHelios.h"
#include "support/StatusTesting.h"

namespace qln::output::helios {
namespace {

// These tests run the real libusb bus with device discovery switched off for the whole test
// program, then count, open, list and play on what it finds. The switch sits in a googletest
// global environment, so it is thrown once before the first test and no test sets it itself. An
// empty bus is a plain answer when counting or listing, but a failure with words when playing.
class NoDeviceDiscovery final : public ::testing::Environment {
 public:
  // With a null context the option becomes the default for contexts made later, so it has to be
  // set before a bus starts libusb.
  void SetUp() override { ASSERT_EQ(libusb_set_option(nullptr, LIBUSB_OPTION_NO_DEVICE_DISCOVERY), LIBUSB_SUCCESS); }
};

// Initialising this constant registers the environment before main runs; googletest then owns the
// object and deletes it, so nothing here may.
[[maybe_unused]] const ::testing::Environment *const kNoDevices =
    ::testing::AddGlobalTestEnvironment(new NoDeviceDiscovery);

class EmptyShow final : public FrameSource {
 public:
  bool NextFrame(std::vector<OutputPoint> &) noexcept override { return false; }
};

TEST(LibusbBus, CountsNoHeliosAndOpensNone) {
  LibusbBus bus;
  // Starts at a wrong value so that a Count which never writes its result cannot pass for one that
  // found zero.
  std::uint32_t count = 99;
  EXPECT_EQ(bus.Count(kVendor, kProduct, count), UsbOutcome::Done) << FailureText();
  EXPECT_EQ(count, 0u);
  std::unique_ptr<UsbDevice> device;
  EXPECT_EQ(bus.Open(kVendor, kProduct, 0, device), UsbOutcome::NoDevice);
  EXPECT_EQ(device, nullptr);
}

TEST(LibusbBus, FindHeliosDacsFindsNone) {
  const Expected<std::vector<FoundHelios>> found = FindHeliosDacs();
  ASSERT_TRUE(found.has_value()) << FailureText();
  EXPECT_TRUE(found->empty());
}

TEST(LibusbBus, APlaySaysNoneIsPluggedIn) {
  // No target, a number and a name must all give the same words: an empty bus is reported before
  // the number or name is looked at.
  for (const HeliosTarget &target :
       {HeliosTarget{}, HeliosTarget{.index = 2, .name = {}}, HeliosTarget{.index = {}, .name = "Stage left"}}) {
    EmptyShow show;
    const std::atomic<bool> stop{false};
    PlayStatus status;
    // Clears the words of the round before, which are the same and would otherwise satisfy the
    // check below.
    ClearFailureText();
    EXPECT_EQ(PlayHelios(target, show, StreamSettings{}, stop, status), qln::test::Failed(Cause::Unreachable));
    EXPECT_STREQ(FailureText(), "no Helios DAC is plugged in");
  }
}

TEST(LibusbBus, ARateTheDacCannotPlayIsRefusedFirst) {
  EmptyShow show;
  const std::atomic<bool> stop{false};
  PlayStatus status;
  ClearFailureText();
  // No DAC is plugged in here either, so getting DacRefused and not Unreachable shows that the
  // rate is checked before the bus is searched.
  EXPECT_EQ(PlayHelios({}, show, StreamSettings{.pointsPerSecond = 70000}, stop, status),
            qln::test::Failed(Cause::DacRefused));
  EXPECT_STREQ(FailureText(), "a Helios DAC plays 7 to 65535 points a second, not 70000");
}

}  // namespace
}  // namespace qln::output::helios
