// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "common/ByteCursor.h"
#include "common/Expected.h"
#include "output/idn/FixedName.h"

// What a unit answers a scan request (which is a packet header alone): who
// it is and whether it takes a stream now.
namespace qln::output::idn {

namespace scan_status {
inline constexpr std::uint8_t kMalfunction = 0x80;  // for good
inline constexpr std::uint8_t kOffline = 0x40;      // booting, too hot, emergency stop
inline constexpr std::uint8_t kExcluded = 0x20;     // the client's group may not stream
inline constexpr std::uint8_t kOccupied = 0x10;     // every session is taken
inline constexpr std::uint8_t kRealtime = 0x01;     // takes real-time streams
// Any of these, and a stream would not be shown.
inline constexpr std::uint8_t kRefusing = kMalfunction | kOffline | kExcluded | kOccupied;
}  // namespace scan_status

struct ScanResponse {
  // The size of the body this side writes; a newer unit's larger body
  // parses, its tail skipped.
  static constexpr std::uint8_t kSize = 40;

  // Major version in the high four bits, minor in the low.
  std::uint8_t protocolVersion = 0x10;
  std::uint8_t status = scan_status::kRealtime;
  // Byte 0 the length of what follows, byte 1 its category, then the ID.
  std::array<std::uint8_t, 16> unitId{};
  FixedName name{};

  bool operator==(const ScanResponse &) const = default;
};

// The body after the packet header.
Expected<ScanResponse> ParseScanResponse(ByteReader &reader) noexcept;
bool WriteScanResponse(ByteWriter &writer, const ScanResponse &response) noexcept;

}  // namespace qln::output::idn
