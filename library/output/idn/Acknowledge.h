// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

#include "common/ByteCursor.h"
#include "common/Expected.h"

// A unit's answer to a real-time message that asked for one: whether the
// message was taken, and what happened to the session since the last.
namespace qln::output::idn {

namespace ack_result {
inline constexpr std::uint8_t kTaken = 0x00;
inline constexpr std::uint8_t kNotConnected = 0xEB;  // an empty close without a session
inline constexpr std::uint8_t kOccupied = 0xEC;
inline constexpr std::uint8_t kExcluded = 0xED;
inline constexpr std::uint8_t kBadPayload = 0xEE;
inline constexpr std::uint8_t kOtherError = 0xEF;
}  // namespace ack_result

namespace ack_event {
inline constexpr std::uint16_t kNewSession = 0x0001;
inline constexpr std::uint16_t kSequenceBroken = 0x0010;
}  // namespace ack_event

struct Acknowledge {
  static constexpr std::uint8_t kSize = 4;
  std::uint8_t result = ack_result::kTaken;
  std::uint16_t events = 0;

  bool operator==(const Acknowledge &) const = default;
};

// The body after the packet header.
Expected<Acknowledge> ParseAcknowledge(ByteReader &reader) noexcept;
bool WriteAcknowledge(ByteWriter &writer, const Acknowledge &ack) noexcept;

}  // namespace qln::output::idn
