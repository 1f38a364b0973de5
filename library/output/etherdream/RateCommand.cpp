// SPDX-License-Identifier: MIT
#include "output/etherdream/RateCommand.h"

#include "common/ByteOrder.h"
#include "output/etherdream/CommandBytes.h"

namespace qln::output::etherdream {

Expected<RateCommand> RateCommand::Parse(ByteReader &reader) noexcept {
  const auto bytes = reader.Peek(kSize);
  if (bytes.empty() || bytes[0] != command::kQueueRate) {
    return Unexpected{Cause::Malformed};
  }
  reader.Take(kSize);
  return RateCommand{.pointRate = LoadLE32(bytes, 1)};
}

bool RateCommand::Write(ByteWriter &writer) const noexcept {
  const auto bytes = writer.Take(kSize);
  if (bytes.empty()) {
    return false;
  }
  bytes[0] = command::kQueueRate;
  StoreLE32(bytes, 1, pointRate);
  return true;
}

}  // namespace qln::output::etherdream
