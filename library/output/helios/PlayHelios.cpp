// SPDX-License-Identifier: MIT
#include "output/helios/PlayHelios.h"

#include "output/helios/HeliosStream.h"
#include "output/helios/SelectHelios.h"

namespace qln::output::helios {

Status PlayHelios(UsbBus &bus, Clock &clock, const HeliosTarget &target, FrameSource &source,
                  const StreamSettings &settings, const std::atomic<bool> &stop, PlayStatus &status) noexcept {
  if (const Status rate = CheckHeliosRate(settings.pointsPerSecond); !rate) {
    return rate;
  }
  Expected<HeliosDevice> device = OpenHeliosTarget(bus, target, clock, settings.replyTimeout, &stop);
  if (!device) {
    // A stop while the DAC was being opened is no failure: nothing was sent.
    return stop.load(std::memory_order_relaxed) ? Status{} : Status{Unexpected{device.error()}};
  }
  return PlayHeliosDevice(*device, source, clock, settings, stop, status);
}

}  // namespace qln::output::helios
