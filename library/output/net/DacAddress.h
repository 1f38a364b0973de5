// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

#include "common/Expected.h"
#include "output/Connection.h"
#include "output/helios/HeliosTarget.h"
#include "output/idn/StreamMode.h"

namespace qln::output::net {

enum class DacProtocol : std::uint8_t { EtherDream, Idn, LaserCube, Helios };

// The TCP port an Ether Dream takes its stream on, and the UDP port of IDN.
inline constexpr std::uint16_t kEtherDreamPort = 7765;
inline constexpr std::uint16_t kIdnPort = 7255;
// The fastest point rate an Ether Dream takes.
inline constexpr std::uint32_t kEtherDreamFastestRate = 100000;

struct DacAddress {
  DacProtocol protocol;
  // Where a network DAC takes its stream; a LaserCube's command port.
  Endpoint endpoint;
  // How an IDN unit is sent its points.
  idn::StreamMode idnMode = idn::StreamMode::Frames;
  // Which Helios DAC on this machine's USB.
  helios::HeliosTarget helios{};
};

// "etherdream://HOST[:PORT]", "idn://HOST[:PORT][?mode=frame|wave]" or
// "lasercube://HOST[:PORT]", HOST an IPv4 address or a name the system
// resolves to one; the protocol's own port when none is given (a
// LaserCube's command port), frames when no mode is. Or "helios://" (the
// first Helios DAC found), "helios://N" (the N-th, from 0) or
// "helios://NAME" (the one that reports that name). Unreachable, with
// words, for an address that names no DAC or an option that is not one.
Expected<DacAddress> ParseDacAddress(const char *url) noexcept;

// The dotted form of an IPv4 address, for words and lists.
struct DottedAddress {
  char text[16];
};
DottedAddress Dotted(std::uint32_t address) noexcept;

}  // namespace qln::output::net
