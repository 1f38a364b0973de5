// SPDX-License-Identifier: MIT
#include "output/etherdream/SimpleCommand.h"

#include "output/etherdream/CommandBytes.h"

namespace qln::output::etherdream {

bool SimpleCommand::IsSimple(std::uint8_t command) noexcept {
  switch (command) {
    case command::kPrepare:
    case command::kStop:
    case command::kEmergencyStop:
    case command::kEmergencyStopAlt:
    case command::kClearEmergencyStop:
    case command::kPing:
      return true;
    default:
      return false;
  }
}

Expected<SimpleCommand> SimpleCommand::Parse(ByteReader &reader) noexcept {
  const auto bytes = reader.Peek(kSize);
  if (bytes.empty() || !IsSimple(bytes[0])) {
    return Unexpected{Cause::Malformed};
  }
  return SimpleCommand{reader.Take(kSize)[0]};
}

bool SimpleCommand::Write(ByteWriter &writer) const noexcept {
  const auto bytes = writer.Take(kSize);
  if (bytes.empty()) {
    return false;
  }
  bytes[0] = command;
  return true;
}

}  // namespace qln::output::etherdream
