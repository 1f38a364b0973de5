// SPDX-License-Identifier: MIT
#include "output/idn/FrameChunkHeader.h"

#include "output/idn/WireFields.h"

namespace qln::output::idn {

Expected<FrameChunkHeader> ParseFrameChunkHeader(ByteReader &reader) noexcept {
  std::uint32_t word = 0;
  if (!Read32(reader, word)) {
    return Unexpected{Cause::Malformed};
  }
  return FrameChunkHeader{.flags = static_cast<std::uint8_t>(word >> 24),
                          .duration = word & FrameChunkHeader::kMaxDuration};
}

bool WriteFrameChunkHeader(ByteWriter &writer, const FrameChunkHeader &header) noexcept {
  return header.duration <= FrameChunkHeader::kMaxDuration &&
         Write32(writer, std::uint32_t{header.flags} << 24 | header.duration);
}

}  // namespace qln::output::idn
