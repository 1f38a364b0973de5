// SPDX-License-Identifier: MIT
#include "output/idn/HelloHeader.h"

#include "output/idn/WireFields.h"

namespace qln::output::idn {

Expected<PacketHeader> ParsePacketHeader(ByteReader &reader) noexcept {
  std::uint8_t command = 0;
  PacketHeader header;
  if (!Read8(reader, command) || !Read8(reader, header.flags) || !Read16(reader, header.sequence)) {
    return Unexpected{Cause::Malformed};
  }
  header.command = static_cast<Command>(command);
  return header;
}

bool WritePacketHeader(ByteWriter &writer, const PacketHeader &header) noexcept {
  return Write8(writer, static_cast<std::uint8_t>(header.command)) && Write8(writer, header.flags) &&
         Write16(writer, header.sequence);
}

}  // namespace qln::output::idn
