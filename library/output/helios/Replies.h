// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "output/helios/HeliosProtocol.h"

// The replies on the reply endpoint, each read from the bytes of one
// transfer. A reply of another kind, or too short for its kind, is none.
namespace qln::output::helios {

// Which command a reply answers, when it answers one the protocol knows.
std::optional<CommandCode> RepliedCommand(std::span<const std::uint8_t> reply) noexcept;

// The status: whether the device has room for a frame. It holds the frame
// it plays and one more; it is ready while the second place is empty.
std::optional<bool> ParseStatusReply(std::span<const std::uint8_t> reply) noexcept;

// The firmware's version, four bytes least significant first.
std::optional<std::uint32_t> ParseFirmwareReply(std::span<const std::uint8_t> reply) noexcept;

// The name, up to 31 characters ended by a 0 or by the reply's end.
struct DeviceName {
  std::array<char, kLongestReply> text{};  // ends with a 0
};
std::optional<DeviceName> ParseNameReply(std::span<const std::uint8_t> reply) noexcept;

}  // namespace qln::output::helios
