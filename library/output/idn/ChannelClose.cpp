// SPDX-License-Identifier: MIT
#include "output/idn/ChannelClose.h"

#include "output/idn/ChannelConfiguration.h"
#include "output/idn/ChannelMessageHeader.h"

namespace qln::output::idn {

bool WriteChannelClose(ByteWriter &writer, std::uint8_t channelId, std::uint32_t timestamp) noexcept {
  ChannelConfiguration close;
  close.flags = configuration_flags::kClose;
  close.serviceMode = service_mode::kVoid;
  const ChannelMessageHeader message{
      .totalSize = static_cast<std::uint16_t>(ChannelMessageHeader::kSize + close.WireSize()),
      .channelId = channelId,
      .configurationOrLast = true,
      .chunkType = chunk_type::kVoid,
      .timestamp = timestamp};
  return WriteChannelMessageHeader(writer, message) && WriteChannelConfiguration(writer, close);
}

}  // namespace qln::output::idn
