// SPDX-License-Identifier: MIT
#include "output/lasercube/CommandReply.h"

#include "output/lasercube/CommandBytes.h"

namespace qln::output::lasercube {

bool CommandReply::Done() const noexcept { return result == result::kDone; }

Expected<CommandReply> CommandReply::Parse(ByteReader &reader) noexcept {
  const auto bytes = reader.Take(kSize);
  if (bytes.empty()) {
    return Unexpected{Cause::Malformed};
  }
  return CommandReply{.command = bytes[0], .result = bytes[1]};
}

bool CommandReply::Write(ByteWriter &writer) const noexcept {
  const auto bytes = writer.Take(kSize);
  if (bytes.empty()) {
    return false;
  }
  bytes[0] = command;
  bytes[1] = result;
  return true;
}

}  // namespace qln::output::lasercube
