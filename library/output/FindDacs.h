// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "common/Expected.h"
#include "output/net/DacAddress.h"
#include "output/net/Sockets.h"

namespace qln::output {

// Where a search for DACs looks: where the IDN scan request and the
// LaserCube info request go (the addresses of `scanTo`, at each protocol's
// port), whose Ether Dream broadcasts count (those whose sender lies in
// `heardFrom`'s network under `heardMask`; a mask of 0 takes every sender),
// and whether the Helios DACs on this machine's USB are listed.
struct DacSearch {
  std::vector<Endpoint> scanTo;
  std::uint32_t heardFrom = 0;
  std::uint32_t heardMask = 0;
  bool usb = false;
};

// Everywhere: the broadcast address of each of `interfaces`, this machine
// itself by loopback, where an emulator or a DAC's software may run, and
// its USB.
DacSearch SearchEverywhere(std::span<const net::NetworkInterface> interfaces);
// Through one interface: its broadcast address (its own address when it has
// none, as loopback has none), and the Ether Dreams on its network.
DacSearch SearchOnInterface(const net::NetworkInterface &interface);
// One DAC: the scan to it alone, its own broadcasts alone.
DacSearch SearchAt(std::uint32_t address);

// A DAC found, with the name it gives itself: an IDN unit's or a Helios
// DAC's, a LaserCube's model and serial number, an Ether Dream's hardware
// address.
struct FoundDac {
  net::DacAddress address;
  std::string name;
};

// The DACs that make themselves known within `wait` where `search` looks:
// Ether Dreams by the status they broadcast every second, IDN units by
// their answers to the scan, LaserCubes by theirs to the info request,
// Helios DACs by USB. Each once (an IDN unit by its unit ID, since one that
// answers on two networks is still one), in the order heard.
Expected<std::vector<FoundDac>> FindDacs(const DacSearch &search, std::chrono::milliseconds wait) noexcept;

}  // namespace qln::output
