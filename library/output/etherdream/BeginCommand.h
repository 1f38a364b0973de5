// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/ByteCursor.h"
#include "common/Expected.h"

namespace qln::output::etherdream {

// Starts a prepared DAC showing its buffer.
struct BeginCommand {
  static constexpr std::size_t kSize = 7;

  // Taken by the DAC and never used.
  std::uint16_t lowWaterMark = 0;
  std::uint32_t pointRate = 0;

  // Malformed when fewer than kSize bytes remain or they open another
  // command.
  static Expected<BeginCommand> Parse(ByteReader &reader) noexcept;
  // False, with nothing written, when the writer has no room for it.
  [[nodiscard]] bool Write(ByteWriter &writer) const noexcept;

  bool operator==(const BeginCommand &) const = default;
};

}  // namespace qln::output::etherdream
