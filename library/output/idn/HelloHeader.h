// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>

#include "common/ByteCursor.h"
#include "common/Expected.h"

// The four bytes every IDN-Hello datagram opens with, and the numbers the
// protocol lives by.
namespace qln::output::idn {

inline constexpr std::uint16_t kHelloPort = 7255;

// The most UDP payload one datagram carries: what an Ethernet frame holds
// less the IP and UDP headers and room for a tunnel on the way, so that no
// datagram is fragmented by IP, whose loss of one piece loses all.
inline constexpr std::size_t kMaxDatagram = 1454;

// A unit ends a client's session, and closes its channels, once no
// real-time packet has come from it for this long.
inline constexpr std::chrono::milliseconds kSessionTimeout{1000};

enum class Command : std::uint8_t {
  Void = 0x00,
  PingRequest = 0x08,
  PingResponse = 0x09,
  ScanRequest = 0x10,
  ScanResponse = 0x11,
  ServiceMapRequest = 0x12,
  ServiceMapResponse = 0x13,
  ChannelMessage = 0x40,
  ChannelMessageAckRequest = 0x41,
  // Processes the message it may carry, then ends the session.
  Close = 0x44,
  CloseAckRequest = 0x45,
  Acknowledge = 0x47,
};

struct PacketHeader {
  static constexpr std::size_t kSize = 4;
  // The low four bits of the flags are the client group.
  static constexpr std::uint8_t kClientGroupMask = 0x0F;

  Command command = Command::Void;
  std::uint8_t flags = 0;
  // Counts up by one a datagram, so that the receiver sees one lost.
  std::uint16_t sequence = 0;

  bool operator==(const PacketHeader &) const = default;
};

// Any command byte parses, so that the caller can tell an unknown command
// from a short datagram.
Expected<PacketHeader> ParsePacketHeader(ByteReader &reader) noexcept;
bool WritePacketHeader(ByteWriter &writer, const PacketHeader &header) noexcept;

}  // namespace qln::output::idn
