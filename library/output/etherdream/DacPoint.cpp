// SPDX-License-Identifier: MIT
#include "output/etherdream/DacPoint.h"

#include "common/ByteOrder.h"

namespace qln::output::etherdream {

Expected<DacPoint> DacPoint::Parse(ByteReader &reader) noexcept {
  const auto bytes = reader.Take(kSize);
  if (bytes.empty()) {
    return Unexpected{Cause::Malformed};
  }
  return DacPoint{.control = LoadLE16(bytes, 0),
                  .x = static_cast<std::int16_t>(LoadLE16(bytes, 2)),
                  .y = static_cast<std::int16_t>(LoadLE16(bytes, 4)),
                  .r = LoadLE16(bytes, 6),
                  .g = LoadLE16(bytes, 8),
                  .b = LoadLE16(bytes, 10),
                  .i = LoadLE16(bytes, 12),
                  .u1 = LoadLE16(bytes, 14),
                  .u2 = LoadLE16(bytes, 16)};
}

bool DacPoint::Write(ByteWriter &writer) const noexcept {
  const auto bytes = writer.Take(kSize);
  if (bytes.empty()) {
    return false;
  }
  StoreLE16(bytes, 0, control);
  StoreLE16(bytes, 2, static_cast<std::uint16_t>(x));
  StoreLE16(bytes, 4, static_cast<std::uint16_t>(y));
  StoreLE16(bytes, 6, r);
  StoreLE16(bytes, 8, g);
  StoreLE16(bytes, 10, b);
  StoreLE16(bytes, 12, i);
  StoreLE16(bytes, 14, u1);
  StoreLE16(bytes, 16, u2);
  return true;
}

}  // namespace qln::output::etherdream
