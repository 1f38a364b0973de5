// SPDX-License-Identifier: MIT
#include "output/lasercube/SampleHeader.h"

#include "output/lasercube/CommandBytes.h"

namespace qln::output::lasercube {

Expected<SampleHeader> SampleHeader::Parse(ByteReader &reader) noexcept {
  const auto bytes = reader.Take(kSize);
  if (bytes.empty() || bytes[0] != command::kSampleData || bytes[1] != 0) {
    return Unexpected{Cause::Malformed};
  }
  return SampleHeader{.message = bytes[2], .frame = bytes[3]};
}

bool SampleHeader::Write(ByteWriter &writer) const noexcept {
  const auto bytes = writer.Take(kSize);
  if (bytes.empty()) {
    return false;
  }
  bytes[0] = command::kSampleData;
  bytes[1] = 0;
  bytes[2] = message;
  bytes[3] = frame;
  return true;
}

}  // namespace qln::output::lasercube
