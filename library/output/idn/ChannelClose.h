// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

#include "common/ByteCursor.h"

// The end of a stream: the channel closed by a message whose configuration
// has the close flag and no tags, so that the service stops showing its
// last frame at once; then the session itself, by a Close packet header
// with no message.
namespace qln::output::idn {

// The channel message after the packet header.
bool WriteChannelClose(ByteWriter &writer, std::uint8_t channelId, std::uint32_t timestamp) noexcept;

}  // namespace qln::output::idn
