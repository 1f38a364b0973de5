// SPDX-License-Identifier: MIT
#include "output/idn/ChannelConfiguration.h"

#include "output/idn/WireFields.h"

namespace qln::output::idn {

Expected<ChannelConfiguration> ParseChannelConfiguration(ByteReader &reader) noexcept {
  ChannelConfiguration configuration;
  std::uint8_t words = 0;
  if (!Read8(reader, words) || !Read8(reader, configuration.flags) || !Read8(reader, configuration.serviceId) ||
      !Read8(reader, configuration.serviceMode)) {
    return Unexpected{Cause::Malformed};
  }
  configuration.tagCount = std::size_t{words} * 2;
  for (std::size_t i = 0; i < configuration.tagCount; ++i) {
    if (!Read16(reader, configuration.tags[i])) {
      return Unexpected{Cause::Malformed};
    }
  }
  return configuration;
}

bool WriteChannelConfiguration(ByteWriter &writer, const ChannelConfiguration &configuration) noexcept {
  if (configuration.tagCount > ChannelConfiguration::kMaxTags) {
    return false;
  }
  const std::size_t words = (configuration.tagCount + 1) / 2;
  if (!Write8(writer, static_cast<std::uint8_t>(words)) || !Write8(writer, configuration.flags) ||
      !Write8(writer, configuration.serviceId) || !Write8(writer, configuration.serviceMode)) {
    return false;
  }
  for (std::size_t i = 0; i < words * 2; ++i) {
    if (!Write16(writer, i < configuration.tagCount ? configuration.tags[i] : 0)) {
      return false;
    }
  }
  return true;
}

}  // namespace qln::output::idn
