// SPDX-License-Identifier: MIT
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>

#include "common/Expected.h"
#include "output/Clock.h"
#include "output/Stream.h"
#include "output/helios/HeliosDevice.h"

namespace qln::output::helios {

// The longest any wait of a stream goes without looking at its stop.
inline constexpr std::chrono::milliseconds kStopSlice{2};

// DacRefused, in words, for a rate the firmware does not play.
Status CheckHeliosRate(std::uint32_t pointsPerSecond) noexcept;

// Plays `source` to `device`, just opened. The show's points go out in
// frames of some 20 ms each (a frame of the source longer than that is
// split, shorter ones are joined), each played once, so that a host that
// dies leaves at most two of them lit. A frame is sent only once the DAC,
// asked, says it has room: it holds the frame it plays and one more, and
// is asked again from when the one it plays should end. The shutter opens
// before the first frame. A show that ends (its last frame, or its source
// gone) is followed by a dark frame where it ended, and the stop and the
// closing of the shutter land while the DAC shows it; `stop`, looked at
// every few milliseconds in every wait and cancelling a transfer under
// way, sends them at once. A DAC unplugged, silent or busy for longer than
// settings.replyTimeout past the end of its frame ends the stream with
// ConnectionLost or TimedOut in words; a DAC that may still listen is
// stopped and its shutter closed. `status` counts the show's points and
// frames sent, the points the DAC holds by the stream's estimate, and the
// times the DAC must have run dry (a frame that came after the frames
// before it had played out).
Status PlayHeliosDevice(HeliosDevice &device, FrameSource &source, Clock &clock, const StreamSettings &settings,
                        const std::atomic<bool> &stop, PlayStatus &status) noexcept;

}  // namespace qln::output::helios
