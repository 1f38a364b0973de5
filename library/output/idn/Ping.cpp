// SPDX-License-Identifier: MIT
#include "output/idn/Ping.h"

#include "output/idn/WireFields.h"

namespace qln::output::idn {

std::span<const std::uint8_t> ParsePingPayload(ByteReader &reader) noexcept { return reader.Take(reader.Remaining()); }

bool WritePingPayload(ByteWriter &writer, std::span<const std::uint8_t> payload) noexcept {
  return WriteBytes(writer, payload);
}

}  // namespace qln::output::idn
