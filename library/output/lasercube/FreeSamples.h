// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/ByteCursor.h"
#include "common/Expected.h"

namespace qln::output::lasercube {

// How many more samples the device's buffer takes: its answer to the free
// buffer request on the command port, and to each sample packet on the
// data port while buffer replies are on. Four bytes: the free buffer
// request's byte, a result of 0, the count.
struct FreeSamples {
  static constexpr std::size_t kSize = 4;

  std::uint16_t free = 0;

  // Malformed when fewer than kSize bytes remain, or they are another
  // answer or a failed one.
  static Expected<FreeSamples> Parse(ByteReader &reader) noexcept;
  [[nodiscard]] bool Write(ByteWriter &writer) const noexcept;

  bool operator==(const FreeSamples &) const = default;
};

}  // namespace qln::output::lasercube
