// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

namespace qln::output::idn {

// How a stream's samples go to a laser projector service.
enum class StreamMode : std::uint8_t {
  // Each frame of the show as a frame the unit scans once, at its time.
  Frames,
  // Every point of the show in one gapless wave, cut into chunks as the
  // datagrams need, each at its time.
  Wave,
};

}  // namespace qln::output::idn
