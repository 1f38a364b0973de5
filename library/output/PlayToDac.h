// SPDX-License-Identifier: MIT
#pragma once

#include <atomic>

#include "common/Expected.h"
#include "output/Stream.h"
#include "output/net/DacAddress.h"

namespace qln::output {

// Plays the source's frames on the DAC at `address` in its own protocol
// (an IDN unit in the address's mode), on the steady clock, until the
// frames end or `stop` is set: then the output is blanked at once and the
// DAC stopped. The cause and its words
// when the DAC cannot be reached or fails on the way.
Status PlayToDac(const net::DacAddress &address, FrameSource &source, const StreamSettings &settings,
                 const std::atomic<bool> &stop, PlayStatus &status) noexcept;

}  // namespace qln::output
