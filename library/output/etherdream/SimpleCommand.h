// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/ByteCursor.h"
#include "common/Expected.h"

namespace qln::output::etherdream {

// A command that is its byte alone: prepare, stop, either emergency stop,
// clear emergency stop and ping (CommandBytes.h).
struct SimpleCommand {
  static constexpr std::size_t kSize = 1;

  std::uint8_t command = 0;

  static bool IsSimple(std::uint8_t command) noexcept;
  // Malformed when no byte remains or it opens another command.
  static Expected<SimpleCommand> Parse(ByteReader &reader) noexcept;
  // False, with nothing written, when the writer has no room for it.
  [[nodiscard]] bool Write(ByteWriter &writer) const noexcept;

  bool operator==(const SimpleCommand &) const = default;
};

}  // namespace qln::output::etherdream
