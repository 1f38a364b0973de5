// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

#include "common/ByteCursor.h"

// A channel message of no chunk and no configuration: it shows nothing,
// but a unit counts it as the session's input, so that a frame longer than
// the session's timeout, or a pause, does not end the session.
namespace qln::output::idn {

// The channel message after the packet header.
bool WriteKeepAlive(ByteWriter &writer, std::uint8_t channelId, std::uint32_t timestamp) noexcept;

}  // namespace qln::output::idn
