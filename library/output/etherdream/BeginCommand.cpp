// SPDX-License-Identifier: MIT
#include "output/etherdream/BeginCommand.h"

#include "common/ByteOrder.h"
#include "output/etherdream/CommandBytes.h"

namespace qln::output::etherdream {

Expected<BeginCommand> BeginCommand::Parse(ByteReader &reader) noexcept {
  const auto bytes = reader.Peek(kSize);
  if (bytes.empty() || bytes[0] != command::kBegin) {
    return Unexpected{Cause::Malformed};
  }
  reader.Take(kSize);
  return BeginCommand{.lowWaterMark = LoadLE16(bytes, 1), .pointRate = LoadLE32(bytes, 3)};
}

bool BeginCommand::Write(ByteWriter &writer) const noexcept {
  const auto bytes = writer.Take(kSize);
  if (bytes.empty()) {
    return false;
  }
  bytes[0] = command::kBegin;
  StoreLE16(bytes, 1, lowWaterMark);
  StoreLE32(bytes, 3, pointRate);
  return true;
}

}  // namespace qln::output::etherdream
