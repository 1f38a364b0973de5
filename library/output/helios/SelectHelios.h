// SPDX-License-Identifier: MIT
#pragma once

#include <atomic>
#include <chrono>
#include <vector>

#include "common/Expected.h"
#include "output/Clock.h"
#include "output/helios/HeliosDevice.h"
#include "output/helios/HeliosTarget.h"
#include "output/helios/UsbTransfers.h"

namespace qln::output::helios {

// The Helios DAC `target` names, opened. Unreachable, in words, when none
// is plugged in, when the one named is not there or cannot be opened, or
// when none plugged in reports the name; a search by name asks each DAC in
// turn and leaves the others closed.
Expected<HeliosDevice> OpenHeliosTarget(UsbBus &bus, const HeliosTarget &target, Clock &clock,
                                        std::chrono::milliseconds replyTimeout, const std::atomic<bool> *stop) noexcept;

// Every Helios DAC plugged in, each opened in turn and asked its name and
// firmware, then closed again; none, when none is. Unreachable, in words,
// when USB cannot be used at all.
Expected<std::vector<FoundHelios>> FindHeliosDacs(UsbBus &bus, Clock &clock) noexcept;

}  // namespace qln::output::helios
