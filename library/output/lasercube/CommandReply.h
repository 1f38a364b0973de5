// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/ByteCursor.h"
#include "common/Expected.h"

namespace qln::output::lasercube {

// How every answer of a LaserCube opens: the command it answers and
// whether it was done (CommandBytes.h's results). The answers of the
// commands that change something are this alone.
struct CommandReply {
  static constexpr std::size_t kSize = 2;

  std::uint8_t command = 0;
  std::uint8_t result = 0;

  bool Done() const noexcept;

  // Malformed when fewer than kSize bytes remain; what follows is the
  // answer's own.
  static Expected<CommandReply> Parse(ByteReader &reader) noexcept;
  [[nodiscard]] bool Write(ByteWriter &writer) const noexcept;

  bool operator==(const CommandReply &) const = default;
};

}  // namespace qln::output::lasercube
