// SPDX-License-Identifier: MIT
#include "output/etherdream/DataHeader.h"

#include "common/ByteOrder.h"
#include "output/etherdream/CommandBytes.h"
#include "output/etherdream/DacPoint.h"

namespace qln::output::etherdream {

std::size_t DataHeader::CommandSize() const noexcept { return kSize + std::size_t{count} * DacPoint::kSize; }

Expected<DataHeader> DataHeader::Parse(ByteReader &reader) noexcept {
  const auto bytes = reader.Peek(kSize);
  if (bytes.empty() || bytes[0] != command::kData) {
    return Unexpected{Cause::Malformed};
  }
  reader.Take(kSize);
  return DataHeader{.count = LoadLE16(bytes, 1)};
}

bool DataHeader::Write(ByteWriter &writer) const noexcept {
  const auto bytes = writer.Take(kSize);
  if (bytes.empty()) {
    return false;
  }
  bytes[0] = command::kData;
  StoreLE16(bytes, 1, count);
  return true;
}

}  // namespace qln::output::etherdream
