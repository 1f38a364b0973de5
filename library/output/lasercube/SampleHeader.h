// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/ByteCursor.h"
#include "common/Expected.h"

namespace qln::output::lasercube {

// How a sample packet to the data port opens: the sample data byte, a
// zero, the packet's message number (one more than the last packet's,
// counting round from 255 to 0) and its frame number (one more for each
// batch of packets sent together); the samples follow, Sample::kSize bytes
// each.
struct SampleHeader {
  static constexpr std::size_t kSize = 4;
  // A packet holds no more, so that it stays within one Ethernet frame.
  static constexpr std::size_t kMostSamples = 140;

  std::uint8_t message = 0;
  std::uint8_t frame = 0;

  // Malformed when fewer than kSize bytes remain or they open no sample packet.
  static Expected<SampleHeader> Parse(ByteReader &reader) noexcept;
  [[nodiscard]] bool Write(ByteWriter &writer) const noexcept;

  bool operator==(const SampleHeader &) const = default;
};

}  // namespace qln::output::lasercube
