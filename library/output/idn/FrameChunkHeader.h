// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/ByteCursor.h"
#include "common/Expected.h"

// The header of a frame's samples, in a message of chunk type kFrame or
// kFrameFirst (sequels have none): how long the frame takes to show.
namespace qln::output::idn {

namespace frame_flags {
// Must equal the data match bits of the channel's configuration.
inline constexpr std::uint8_t kDataMatchMask = 0x30;
// Shown once, not repeated until the next frame comes.
inline constexpr std::uint8_t kOnce = 0x01;
}  // namespace frame_flags

struct FrameChunkHeader {
  static constexpr std::size_t kSize = 4;
  // The duration has 24 bits.
  static constexpr std::uint32_t kMaxDuration = 0xFFFFFF;

  std::uint8_t flags = 0;
  // Microseconds the frame's samples take, once.
  std::uint32_t duration = 0;

  bool operator==(const FrameChunkHeader &) const = default;
};

Expected<FrameChunkHeader> ParseFrameChunkHeader(ByteReader &reader) noexcept;
// Refuses a duration the 24 bits do not hold.
bool WriteFrameChunkHeader(ByteWriter &writer, const FrameChunkHeader &header) noexcept;

}  // namespace qln::output::idn
