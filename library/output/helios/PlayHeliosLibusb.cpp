// SPDX-License-Identifier: MIT
// The Helios entry points over this machine's USB.
#include "output/Clock.h"
#include "output/helios/LibusbBus.h"
#include "output/helios/PlayHelios.h"
#include "output/helios/SelectHelios.h"

namespace qln::output::helios {

Status PlayHelios(const HeliosTarget &target, FrameSource &source, const StreamSettings &settings,
                  const std::atomic<bool> &stop, PlayStatus &status) noexcept {
  LibusbBus bus;
  SteadyClock clock;
  return PlayHelios(bus, clock, target, source, settings, stop, status);
}

Expected<std::vector<FoundHelios>> FindHeliosDacs() noexcept {
  LibusbBus bus;
  SteadyClock clock;
  return FindHeliosDacs(bus, clock);
}

}  // namespace qln::output::helios
