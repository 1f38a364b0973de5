// SPDX-License-Identifier: MIT
// A Quillon built without libusb still has the Helios entry points, which
// say why they cannot play.
#include <gtest/gtest.h>

#include <atomic>

#include "common/FailureText.h"
#include "output/helios/PlayHelios.h"
#include "support/StatusTesting.h"

namespace qln::output::helios {
namespace {

class EmptyShow final : public FrameSource {
 public:
  bool NextFrame(std::vector<OutputPoint> &) noexcept override { return false; }
};

TEST(HeliosWithoutUsb, APlaySaysThisQuillonHasNoUsb) {
  EmptyShow show;
  const std::atomic<bool> stop{false};
  PlayStatus status;
  ClearFailureText();
  EXPECT_EQ(PlayHelios({}, show, StreamSettings{}, stop, status), qln::test::Failed(Cause::Unreachable));
  EXPECT_STREQ(FailureText(), "this Quillon was built without USB, so it cannot play to a Helios DAC");
}

TEST(HeliosWithoutUsb, FindsNoDac) {
  const Expected<std::vector<FoundHelios>> found = FindHeliosDacs();
  ASSERT_TRUE(found.has_value());
  EXPECT_TRUE(found->empty());
}

}  // namespace
}  // namespace qln::output::helios
