// SPDX-License-Identifier: MIT
#include "output/etherdream/DacBroadcast.h"

#include <algorithm>

#include "common/ByteOrder.h"

namespace qln::output::etherdream {

Expected<DacBroadcast> DacBroadcast::Parse(ByteReader &reader) noexcept {
  if (reader.Remaining() < kSize) {
    return Unexpected{Cause::Malformed};
  }
  const auto bytes = reader.Take(kSize - DacStatus::kSize);
  DacBroadcast broadcast{.hardwareRevision = LoadLE16(bytes, 6),
                         .softwareRevision = LoadLE16(bytes, 8),
                         .bufferCapacity = LoadLE16(bytes, 10),
                         .maxPointRate = LoadLE32(bytes, 12),
                         .status = {}};
  std::copy_n(bytes.begin(), broadcast.macAddress.size(), broadcast.macAddress.begin());
  const Expected<DacStatus> status = DacStatus::Parse(reader);
  if (!status) {
    return Unexpected{status.error()};
  }
  broadcast.status = *status;
  return broadcast;
}

bool DacBroadcast::Write(ByteWriter &writer) const noexcept {
  if (writer.Remaining() < kSize) {
    return false;
  }
  const auto bytes = writer.Take(kSize - DacStatus::kSize);
  std::copy(macAddress.begin(), macAddress.end(), bytes.begin());
  StoreLE16(bytes, 6, hardwareRevision);
  StoreLE16(bytes, 8, softwareRevision);
  StoreLE16(bytes, 10, bufferCapacity);
  StoreLE32(bytes, 12, maxPointRate);
  return status.Write(writer);
}

}  // namespace qln::output::etherdream
