// SPDX-License-Identifier: MIT
// The Helios entry points of a Quillon built without libusb.
#include "common/FailureText.h"
#include "output/helios/PlayHelios.h"

namespace qln::output::helios {

Status PlayHelios(const HeliosTarget &, FrameSource &, const StreamSettings &, const std::atomic<bool> &,
                  PlayStatus &) noexcept {
  NoteFailure("this Quillon was built without USB, so it cannot play to a Helios DAC");
  return Unexpected{Cause::Unreachable};
}

Expected<std::vector<FoundHelios>> FindHeliosDacs() noexcept { return std::vector<FoundHelios>{}; }

}  // namespace qln::output::helios
