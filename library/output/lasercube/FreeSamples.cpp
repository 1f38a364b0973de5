// SPDX-License-Identifier: MIT
#include "output/lasercube/FreeSamples.h"

#include "common/ByteOrder.h"
#include "output/lasercube/CommandBytes.h"

namespace qln::output::lasercube {

// Turns a count of free samples into its four-byte answer and back, the count low byte first: 300
// travels as 2C 01 after the two leading bytes.
Expected<FreeSamples> FreeSamples::Parse(ByteReader &reader) noexcept {
  const auto bytes = reader.Take(kSize);
  // The empty test comes first, as the others index into the bytes.
  if (bytes.empty() || bytes[0] != command::kGetFreeSamples || bytes[1] != result::kDone) {
    return Unexpected{Cause::Malformed};
  }
  return FreeSamples{.free = LoadLE16(bytes, 2)};
}

bool FreeSamples::Write(ByteWriter &writer) const noexcept {
  const auto bytes = writer.Take(kSize);
  if (bytes.empty()) {
    return false;
  }
  bytes[0] = command::kGetFreeSamples;
  bytes[1] = result::kDone;
  StoreLE16(bytes, 2, free);
  return true;
}

}  // namespace qln::output::lasercube
