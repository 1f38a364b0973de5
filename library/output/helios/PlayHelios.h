// SPDX-License-Identifier: MIT
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "common/Expected.h"
#include "output/Clock.h"
#include "output/Stream.h"
#include "output/helios/HeliosProtocol.h"
#include "output/helios/HeliosTarget.h"
#include "output/helios/UsbTransfers.h"

namespace qln::output::helios {

// Plays the source's frames on the Helios DAC `target` names, over USB on
// the steady clock, until the frames end or `stop` is set: then the output
// is blanked at once and the shutter closed (HeliosStream.h). A rate
// outside kSlowestRate to kFastestRate is refused with DacRefused before
// anything is sent; a DAC that is not there or cannot be opened ends it
// with Unreachable, one unplugged or silent mid-play with ConnectionLost or
// TimedOut, each in words. A Quillon built without USB says so
// (Unreachable). Each play opens a DAC of its own; several play at once,
// each on its own thread.
Status PlayHelios(const HeliosTarget &target, FrameSource &source, const StreamSettings &settings,
                  const std::atomic<bool> &stop, PlayStatus &status) noexcept;

// The Helios DACs plugged in (SelectHelios.h); none in a Quillon built
// without USB.
Expected<std::vector<FoundHelios>> FindHeliosDacs() noexcept;

// The same over any USB and clock: what the tests drive.
Status PlayHelios(UsbBus &bus, Clock &clock, const HeliosTarget &target, FrameSource &source,
                  const StreamSettings &settings, const std::atomic<bool> &stop, PlayStatus &status) noexcept;

}  // namespace qln::output::helios
