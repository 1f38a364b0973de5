// SPDX-License-Identifier: MIT
#pragma once

#include <atomic>
#include <cstdint>

#include "common/Expected.h"
#include "output/Clock.h"
#include "output/Connection.h"
#include "output/Stream.h"

namespace qln::output::etherdream {

// Plays `source` to an Ether Dream at the far end of `connection`, just
// connected. The DAC's buffer is kept short (PlayMarks.h), by the fullness
// it last reported and the time since, so that it neither runs dry nor
// holds much to show should the stream die; between sends the stream
// sleeps on `clock`, looking at `stop` every few milliseconds in every
// wait. A show that ends (its last frame, or its source gone) is followed
// by dark points where it ended, and the stop command lands while the DAC
// shows them; `stop` sends the stop command at once, even while a reply is
// awaited, and the DAC goes dark. The stop's answer is awaited.
// A DAC that refuses a command ends the stream with DacRefused, as does
// one that keeps running dry, one that does not answer within
// settings.replyTimeout with TimedOut, one that closes the connection with
// ConnectionLost, one that answers outside the protocol with BadReply, each
// noted in words; the DAC, when it may still listen, is told to stop.
// A DAC that takes more points than its buffer and its rate could have
// held, whatever it reports (an empty buffer it never plays, say), ends the
// stream with BadReply, in words that name it by `dac`'s address (when
// given) and say its reports cannot be true.
// `status` counts every underrun and refusal the DAC reports, and the
// show's points the DAC took (the dark tail is none of them).
Status PlayEtherDream(FrameSource &source, Connection &connection, Clock &clock, const StreamSettings &settings,
                      std::uint16_t bufferCapacity, const std::atomic<bool> &stop, PlayStatus &status,
                      const Endpoint &dac = {}) noexcept;

}  // namespace qln::output::etherdream
