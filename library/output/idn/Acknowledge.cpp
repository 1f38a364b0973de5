// SPDX-License-Identifier: MIT
#include "output/idn/Acknowledge.h"

#include "output/idn/WireFields.h"

namespace qln::output::idn {

Expected<Acknowledge> ParseAcknowledge(ByteReader &reader) noexcept {
  Acknowledge ack;
  std::uint8_t size = 0;
  if (!Read8(reader, size) || size < Acknowledge::kSize || !Read8(reader, ack.result) || !Read16(reader, ack.events) ||
      !Skip(reader, size - Acknowledge::kSize)) {
    return Unexpected{Cause::Malformed};
  }
  return ack;
}

bool WriteAcknowledge(ByteWriter &writer, const Acknowledge &ack) noexcept {
  return Write8(writer, Acknowledge::kSize) && Write8(writer, ack.result) && Write16(writer, ack.events);
}

}  // namespace qln::output::idn
