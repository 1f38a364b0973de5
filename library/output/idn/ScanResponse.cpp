// SPDX-License-Identifier: MIT
#include "output/idn/ScanResponse.h"

#include <span>

#include "output/idn/WireFields.h"

namespace qln::output::idn {

Expected<ScanResponse> ParseScanResponse(ByteReader &reader) noexcept {
  ScanResponse response;
  std::uint8_t size = 0;
  std::uint8_t reserved = 0;
  if (!Read8(reader, size) || size < ScanResponse::kSize || !Read8(reader, response.protocolVersion) ||
      !Read8(reader, response.status) || !Read8(reader, reserved)) {
    return Unexpected{Cause::Malformed};
  }
  const auto id = reader.Take(response.unitId.size());
  const auto name = reader.Take(FixedName::kSize);
  if (id.empty() || name.empty() || !Skip(reader, size - ScanResponse::kSize)) {
    return Unexpected{Cause::Malformed};
  }
  for (std::size_t i = 0; i < id.size(); ++i) {
    response.unitId[i] = id[i];
  }
  for (std::size_t i = 0; i < name.size(); ++i) {
    response.name.chars[i] = static_cast<char>(name[i]);
  }
  return response;
}

bool WriteScanResponse(ByteWriter &writer, const ScanResponse &response) noexcept {
  std::array<std::uint8_t, FixedName::kSize> name{};
  for (std::size_t i = 0; i < name.size(); ++i) {
    name[i] = static_cast<std::uint8_t>(response.name.chars[i]);
  }
  return Write8(writer, ScanResponse::kSize) && Write8(writer, response.protocolVersion) &&
         Write8(writer, response.status) && Write8(writer, 0) && WriteBytes(writer, response.unitId) &&
         WriteBytes(writer, name);
}

}  // namespace qln::output::idn
