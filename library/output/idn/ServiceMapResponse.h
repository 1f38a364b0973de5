// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "common/ByteCursor.h"
#include "common/Expected.h"
#include "output/idn/FixedName.h"
#include "output/idn/HelloHeader.h"

// What a unit answers a service map request (a packet header alone): the
// relays it has and the services behind them.
namespace qln::output::idn {

// The type of a service that takes laser graphics.
inline constexpr std::uint8_t kLaserProjectorService = 0x80;

struct ServiceEntry {
  static constexpr std::uint8_t kSize = 24;
  // Not 0 for a service; 0 for a relay.
  std::uint8_t serviceId = 0;
  std::uint8_t serviceType = 0;
  std::uint8_t flags = 0;
  // A service's relay (0: the unit itself); a relay's own number.
  std::uint8_t relayNumber = 0;
  FixedName name{};

  bool operator==(const ServiceEntry &) const = default;
};

struct ServiceMapResponse {
  static constexpr std::uint8_t kHeaderSize = 4;
  // As many entries as one datagram holds.
  static constexpr std::size_t kMaxEntries = (kMaxDatagram - PacketHeader::kSize - kHeaderSize) / ServiceEntry::kSize;

  // The relays first, then the services.
  std::array<ServiceEntry, kMaxEntries> entries{};
  std::size_t relayCount = 0;
  std::size_t serviceCount = 0;

  std::span<const ServiceEntry> Relays() const noexcept { return std::span(entries).first(relayCount); }
  std::span<const ServiceEntry> Services() const noexcept {
    return std::span(entries).subspan(relayCount, serviceCount);
  }
  // False, and nothing added, when the map is full.
  bool AddService(const ServiceEntry &service) noexcept;
};

// The body after the packet header.
Expected<ServiceMapResponse> ParseServiceMapResponse(ByteReader &reader) noexcept;
bool WriteServiceMapResponse(ByteWriter &writer, const ServiceMapResponse &map) noexcept;

}  // namespace qln::output::idn
