// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/ByteCursor.h"
#include "common/Expected.h"

// The header of a chunk of samples, in a message of chunk type kFrame,
// kFrameFirst (sequels have none) or kWave: how long its samples take to
// show.
namespace qln::output::idn {

namespace frame_flags {
// Must equal the data match bits of the channel's configuration.
inline constexpr std::uint8_t kDataMatchMask = 0x30;
// Shown once, not repeated until the next frame comes; a wave's samples
// are always shown once.
inline constexpr std::uint8_t kOnce = 0x01;
}  // namespace frame_flags

struct FrameChunkHeader {
  static constexpr std::size_t kSize = 4;
  // The duration has 24 bits.
  static constexpr std::uint32_t kMaxDuration = 0xFFFFFF;
  // A unit drops a frame of fewer samples: the first is only where the
  // beam starts from, the line to the second the first thing drawn.
  static constexpr std::size_t kLeastFrameSamples = 2;
  // A unit drops a wave chunk shorter than this, in microseconds.
  static constexpr std::uint32_t kShortestWave = 200;

  std::uint8_t flags = 0;
  // Microseconds the frame's samples take, once.
  std::uint32_t duration = 0;

  bool operator==(const FrameChunkHeader &) const = default;
};

Expected<FrameChunkHeader> ParseFrameChunkHeader(ByteReader &reader) noexcept;
// Refuses a duration the 24 bits do not hold.
bool WriteFrameChunkHeader(ByteWriter &writer, const FrameChunkHeader &header) noexcept;

}  // namespace qln::output::idn
