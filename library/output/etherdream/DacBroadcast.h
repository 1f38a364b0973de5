// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "common/ByteCursor.h"
#include "common/Expected.h"
#include "output/etherdream/DacStatus.h"

namespace qln::output::etherdream {

// What every DAC sends once a second to UDP port 7654 of its network, so
// that hosts find it and learn its buffer before they connect.
struct DacBroadcast {
  static constexpr std::size_t kSize = 16 + DacStatus::kSize;
  static constexpr std::uint16_t kPort = 7654;

  std::array<std::uint8_t, 6> macAddress{};
  std::uint16_t hardwareRevision = 0;
  std::uint16_t softwareRevision = 0;
  // Points its buffer holds: 1799 on the Ether Dream 1, more on later ones.
  std::uint16_t bufferCapacity = 0;
  std::uint32_t maxPointRate = 0;
  DacStatus status;

  // Malformed when fewer than kSize bytes remain or the status is.
  static Expected<DacBroadcast> Parse(ByteReader &reader) noexcept;
  // False, with nothing written, when the writer has no room for it.
  [[nodiscard]] bool Write(ByteWriter &writer) const noexcept;

  bool operator==(const DacBroadcast &) const = default;
};

}  // namespace qln::output::etherdream
