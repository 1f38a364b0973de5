// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/ByteCursor.h"
#include "common/Expected.h"
#include "output/etherdream/DacStatus.h"

namespace qln::output::etherdream {

enum class Response : std::uint8_t {
  Ack = 'a',
  Full = 'F',           // no room in the buffer for the points, or for the rate change
  Invalid = 'I',        // a command the DAC's state does not take, or none it knows
  StopCondition = '!',  // the light engine is in emergency stop
};

// The DAC's answer to each command, in the order the commands came, and
// the status it sends as a host connects.
struct DacReply {
  static constexpr std::size_t kSize = 2 + DacStatus::kSize;

  Response response = Response::Ack;
  // The command byte answered.
  std::uint8_t command = 0;
  DacStatus status;

  // Malformed when fewer than kSize bytes remain, the response is none of
  // the four or the status is malformed.
  static Expected<DacReply> Parse(ByteReader &reader) noexcept;
  // False, with nothing written, when the writer has no room for it.
  [[nodiscard]] bool Write(ByteWriter &writer) const noexcept;

  bool operator==(const DacReply &) const = default;
};

}  // namespace qln::output::etherdream
