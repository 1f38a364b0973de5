// SPDX-License-Identifier: MIT
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>

#include "common/Expected.h"
#include "output/Clock.h"
#include "output/Connection.h"
#include "output/Stream.h"
#include "output/idn/StreamMode.h"

namespace qln::output::idn {

struct IdnStreamOptions {
  StreamMode mode = StreamMode::Frames;
  // 0: the unit's default laser projector; another is looked up in the
  // unit's service map first.
  std::uint8_t serviceId = 0;
  std::uint8_t channelId = 0;
  bool withIntensity = false;
  // How long before its time each frame (or piece of the wave) is sent, so
  // that the unit has it when it is due though the network is late. A
  // stop cannot take back what was sent ahead: a unit that keeps to the
  // timestamps shows it, so that its beam is dark at the latest this long,
  // and the rest of the frame then showing, after the stop.
  std::chrono::milliseconds lead{40};
};

// Plays `source` to the laser projector service of the IDN unit at `unit`
// (port 7255): a scan first, to learn that the unit answers and takes a
// stream (TimedOut when it does not answer within the settings' reply
// timeout, BadReply when its answer is not one, DacRefused when it takes
// none); then the show, timestamped for when each point is due at the
// settings' points a second and sent `lead` ahead of then, the channel's
// configuration with the first datagram and again every 200 milliseconds.
//
// As frames, each frame is one the unit scans once, so that a unit whose
// player vanished shows nothing once the last frame has played; a frame of
// one point goes as its sample twice (a unit drops frames of fewer than
// two samples: the first only says where the beam starts), in its point's
// time. As a wave, the points of every frame follow each other without a
// gap, in chunks of about 10 milliseconds.
//
// While it plays it pings the unit, and ends with TimedOut ("the IDN unit
// stopped answering") once nothing has come back for the reply timeout;
// in a long pause it keeps the session alive. Every play ends dark and
// clean: the channel's last samples dark where the beam was, then the
// channel closed and the session, stamped at the end of all that was sent
// so that no timestamp goes backwards. At the show's end that is once the
// last frame has played; on `stop`, or a failure the player can still
// tell the unit of, it is at once, and a unit that keeps to the
// timestamps shows what was sent ahead, then dark.
Status PlayIdn(FrameSource &source, Datagrams &datagrams, const Endpoint &unit, Clock &clock,
               const StreamSettings &settings, const IdnStreamOptions &options, const std::atomic<bool> &stop,
               PlayStatus &status) noexcept;

}  // namespace qln::output::idn
