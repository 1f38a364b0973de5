// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/ByteCursor.h"
#include "common/Expected.h"

namespace qln::output::etherdream {

// Queues a point rate, which the DAC takes up when a point whose control
// word has the rate-change bit comes out of its buffer.
struct RateCommand {
  static constexpr std::size_t kSize = 5;

  std::uint32_t pointRate = 0;

  // Malformed when fewer than kSize bytes remain or they open another
  // command.
  static Expected<RateCommand> Parse(ByteReader &reader) noexcept;
  // False, with nothing written, when the writer has no room for it.
  [[nodiscard]] bool Write(ByteWriter &writer) const noexcept;

  bool operator==(const RateCommand &) const = default;
};

}  // namespace qln::output::etherdream
