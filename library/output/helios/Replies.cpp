// SPDX-License-Identifier: MIT
#include "output/helios/Replies.h"

#include <algorithm>

#include "common/ByteOrder.h"

namespace qln::output::helios {
namespace {

bool Answers(std::span<const std::uint8_t> reply, CommandCode code, std::size_t size) noexcept {
  return reply.size() >= size && reply[0] == (static_cast<std::uint8_t>(code) | kReplyBit);
}

}  // namespace

std::optional<CommandCode> RepliedCommand(std::span<const std::uint8_t> reply) noexcept {
  if (reply.empty()) {
    return std::nullopt;
  }
  for (const CommandCode code : {CommandCode::Status, CommandCode::FirmwareVersion, CommandCode::Name}) {
    if (reply[0] == (static_cast<std::uint8_t>(code) | kReplyBit)) {
      return code;
    }
  }
  return std::nullopt;
}

std::optional<bool> ParseStatusReply(std::span<const std::uint8_t> reply) noexcept {
  if (!Answers(reply, CommandCode::Status, 2)) {
    return std::nullopt;
  }
  return reply[1] != 0;
}

std::optional<std::uint32_t> ParseFirmwareReply(std::span<const std::uint8_t> reply) noexcept {
  if (!Answers(reply, CommandCode::FirmwareVersion, 5)) {
    return std::nullopt;
  }
  return LoadLE32(reply, 1);
}

// The firmware copies the name up to its 0 and leaves the rest of the
// reply as it was, so nothing after the 0 counts.
std::optional<DeviceName> ParseNameReply(std::span<const std::uint8_t> reply) noexcept {
  if (!Answers(reply, CommandCode::Name, 2)) {
    return std::nullopt;
  }
  DeviceName name;
  const std::span<const std::uint8_t> text = reply.subspan(1, std::min(reply.size() - 1, name.text.size() - 1));
  const auto end = std::ranges::find(text, std::uint8_t{0});
  std::transform(text.begin(), end, name.text.begin(), [](std::uint8_t byte) { return static_cast<char>(byte); });
  return name;
}

}  // namespace qln::output::helios
