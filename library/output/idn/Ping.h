// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <span>

#include "common/ByteCursor.h"

// A ping's body is whatever bytes the sender chose, and the answer carries
// them back, so that the sender matches an answer to its request.
namespace qln::output::idn {

// The body after the packet header: all that remains.
std::span<const std::uint8_t> ParsePingPayload(ByteReader &reader) noexcept;
bool WritePingPayload(ByteWriter &writer, std::span<const std::uint8_t> payload) noexcept;

}  // namespace qln::output::idn
