// SPDX-License-Identifier: MIT
#include "output/idn/KeepAlive.h"

#include "output/idn/ChannelMessageHeader.h"

namespace qln::output::idn {

bool WriteKeepAlive(ByteWriter &writer, std::uint8_t channelId, std::uint32_t timestamp) noexcept {
  return WriteChannelMessageHeader(writer, {.totalSize = ChannelMessageHeader::kSize,
                                            .channelId = channelId,
                                            .chunkType = chunk_type::kVoid,
                                            .timestamp = timestamp});
}

}  // namespace qln::output::idn
