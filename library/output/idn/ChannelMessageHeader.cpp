// SPDX-License-Identifier: MIT
#include "output/idn/ChannelMessageHeader.h"

#include "output/idn/WireFields.h"

namespace qln::output::idn {

namespace {
constexpr std::uint16_t kChannelMessageBit = 0x8000;
constexpr std::uint16_t kConfigurationOrLastBit = 0x4000;
constexpr unsigned kChannelShift = 8;
constexpr std::uint16_t kChannelMask = 0x3F;
}  // namespace

Expected<ChannelMessageHeader> ParseChannelMessageHeader(ByteReader &reader) noexcept {
  ChannelMessageHeader header;
  std::uint16_t contentId = 0;
  if (!Read16(reader, header.totalSize) || !Read16(reader, contentId) || !Read32(reader, header.timestamp) ||
      (contentId & kChannelMessageBit) == 0 || header.totalSize < ChannelMessageHeader::kSize) {
    return Unexpected{Cause::Malformed};
  }
  header.channelId = static_cast<std::uint8_t>(contentId >> kChannelShift & kChannelMask);
  header.configurationOrLast = (contentId & kConfigurationOrLastBit) != 0;
  header.chunkType = static_cast<std::uint8_t>(contentId & 0xFFu);
  return header;
}

bool WriteChannelMessageHeader(ByteWriter &writer, const ChannelMessageHeader &header) noexcept {
  if (header.channelId >= kChannels || header.totalSize < ChannelMessageHeader::kSize) {
    return false;
  }
  const auto contentId =
      static_cast<std::uint16_t>(kChannelMessageBit | (header.configurationOrLast ? kConfigurationOrLastBit : 0) |
                                 header.channelId << kChannelShift | header.chunkType);
  return Write16(writer, header.totalSize) && Write16(writer, contentId) && Write32(writer, header.timestamp);
}

}  // namespace qln::output::idn
