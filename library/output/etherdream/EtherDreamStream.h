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
// connected, until the show ends (its buffer played out) or `stop` is set
// (the DAC stops at once and blanks). The DAC's buffer is kept between half
// and seven eighths of `bufferCapacity` (the broadcast's), by the fullness
// it last reported and the time since, so that it neither runs dry nor is
// ever sent more than it holds; between sends the stream sleeps on `clock`.
// A DAC that refuses a command ends the stream with DacRefused, one that
// does not answer within settings.replyTimeout with TimedOut, one that
// closes the connection with ConnectionLost, one that answers outside the
// protocol with BadReply, each noted in words.
Status PlayEtherDream(FrameSource &source, Connection &connection, Clock &clock, const StreamSettings &settings,
                      std::uint16_t bufferCapacity, const std::atomic<bool> &stop, PlayStatus &status) noexcept;

}  // namespace qln::output::etherdream
