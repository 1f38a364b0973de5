// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <variant>

#include "common/ByteCursor.h"
#include "output/etherdream/BeginCommand.h"
#include "output/etherdream/DacPoint.h"
#include "output/etherdream/DataHeader.h"
#include "output/etherdream/RateCommand.h"
#include "output/etherdream/SimpleCommand.h"

namespace qln::output::etherdream {

// A byte that opens no command the DAC knows.
struct UnknownCommand {
  std::uint8_t command = 0;
};

// One point of the data command under way; `last` on its final point, when
// the DAC answers the command.
struct DataPoint {
  DacPoint point;
  bool last = false;
};

using CommandPiece = std::variant<SimpleCommand, BeginCommand, RateCommand, DataHeader, DataPoint, UnknownCommand>;

// Cuts the byte stream a host sends into commands however its bytes are
// split: a data command's head and then each of its points as they come,
// as the DAC takes them, so that no more than one point is ever held.
class CommandReader {
 public:
  // The next piece that `input` completes; nothing when its bytes ran out
  // first (they are kept for the next call).
  std::optional<CommandPiece> Next(ByteReader &input) noexcept;
  // Forgets a command half received, as a new connection does.
  void Reset() noexcept;

 private:
  std::size_t Needed() const noexcept;
  CommandPiece Parse() noexcept;

  std::array<std::uint8_t, DacPoint::kSize> held_{};
  std::size_t heldCount_ = 0;
  std::uint32_t pointsToCome_ = 0;
};

}  // namespace qln::output::etherdream
