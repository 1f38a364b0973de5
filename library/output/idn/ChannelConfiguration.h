// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "common/ByteCursor.h"
#include "common/Expected.h"

// The configuration a channel message carries when its header says so: the
// service the channel goes to, how it is to be shown, and the descriptor
// tags that say what each byte of a sample is.
namespace qln::output::idn {

namespace configuration_flags {
// Mirrored in each chunk's header, so that a chunk meant for another
// configuration is not shown with this one.
inline constexpr std::uint8_t kDataMatchMask = 0x30;
inline constexpr std::uint8_t kClose = 0x02;    // close the channel once the message is taken
inline constexpr std::uint8_t kRouting = 0x01;  // open the channel to the service first
}  // namespace configuration_flags

namespace service_mode {
inline constexpr std::uint8_t kVoid = 0x00;
inline constexpr std::uint8_t kGraphicContinuous = 0x01;
// Laser graphics as frames, each shown until the next comes.
inline constexpr std::uint8_t kGraphicDiscrete = 0x02;
}  // namespace service_mode

struct ChannelConfiguration {
  static constexpr std::size_t kHeaderSize = 4;
  // Counted in 32-bit words of two tags each, as many as a byte counts.
  static constexpr std::size_t kMaxTags = 255 * 2;

  std::uint8_t flags = configuration_flags::kRouting;
  // 0: the unit's default service of the mode.
  std::uint8_t serviceId = 0;
  std::uint8_t serviceMode = service_mode::kGraphicDiscrete;
  std::array<std::uint16_t, kMaxTags> tags{};
  std::size_t tagCount = 0;

  std::span<const std::uint16_t> Tags() const noexcept { return std::span(tags).first(tagCount); }
  // An odd count of tags goes out padded with a void tag.
  std::size_t WireSize() const noexcept { return kHeaderSize + (tagCount + 1) / 2 * 4; }
};

// Takes the tags of whole words, a void padding tag among them.
Expected<ChannelConfiguration> ParseChannelConfiguration(ByteReader &reader) noexcept;
bool WriteChannelConfiguration(ByteWriter &writer, const ChannelConfiguration &configuration) noexcept;

}  // namespace qln::output::idn
