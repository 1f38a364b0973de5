// SPDX-License-Identifier: MIT
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>

#include "common/Expected.h"
#include "output/Clock.h"
#include "output/Connection.h"
#include "output/Stream.h"

namespace qln::output::idn {

struct IdnStreamOptions {
  // 0: the unit's default laser projector; another is looked up in the
  // unit's service map first.
  std::uint8_t serviceId = 0;
  std::uint8_t channelId = 0;
  bool withIntensity = false;
  // How long before its time each frame is sent, so that the unit has it
  // when it is due though the network is late.
  std::chrono::milliseconds lead{40};
};

// Plays `source` to the laser projector service of the IDN unit at `unit`
// (port 7255): a scan first, to learn that the unit answers and takes a
// stream (TimedOut when it does not answer within the settings' reply
// timeout, BadReply when its answer is not one, DacRefused when it takes
// none); then each frame as the datagrams it needs, timestamped for when
// it is due at the settings' points a second and sent `lead` ahead of
// then, the channel's configuration with the first frame and again every
// 200 milliseconds; and a close of the channel and the session once the
// last frame has been shown, or at once when `stop` is set, so that the
// unit does not go on showing the last frame.
Status PlayIdn(FrameSource &source, Datagrams &datagrams, const Endpoint &unit, Clock &clock,
               const StreamSettings &settings, const IdnStreamOptions &options, const std::atomic<bool> &stop,
               PlayStatus &status) noexcept;

}  // namespace qln::output::idn
