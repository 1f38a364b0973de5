// SPDX-License-Identifier: MIT
#include "output/FindDacs.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "common/ByteCursor.h"
#include "output/Clock.h"
#include "output/etherdream/DacBroadcast.h"
#include "output/helios/PlayHelios.h"
#include "output/idn/HelloHeader.h"
#include "output/idn/ScanForUnits.h"
#include "output/lasercube/Ports.h"
#include "output/lasercube/ScanForLaserCubes.h"

namespace qln::output {
namespace {

using namespace std::chrono_literals;

constexpr std::uint32_t kLoopback = 0x7F000001;

// Made in place, as a DAC found passed in braces is a temporary that some
// compilers take for one left half made.
void AddOnce(std::vector<FoundDac> &found, net::DacProtocol protocol, const Endpoint &at, std::string_view name) {
  const auto same = [&](const FoundDac &known) {
    return known.address.protocol == protocol && known.address.endpoint == at;
  };
  if (std::none_of(found.begin(), found.end(), same)) {
    FoundDac &dac = found.emplace_back();
    dac.address.protocol = protocol;
    dac.address.endpoint = at;
    dac.name = name;
  }
}

// The units that answered, each unit once, at the address it answered from first.
std::vector<FoundDac> EachUnitOnce(const std::vector<idn::FoundUnit> &units) {
  std::vector<FoundDac> found;
  for (std::size_t i = 0; i < units.size(); ++i) {
    const auto sameUnit = [&](const idn::FoundUnit &earlier) { return earlier.unit.unitId == units[i].unit.unitId; };
    if (std::none_of(units.begin(), units.begin() + static_cast<std::ptrdiff_t>(i), sameUnit)) {
      AddOnce(found, net::DacProtocol::Idn, units[i].from, units[i].unit.name.View());
    }
  }
  return found;
}

// The LaserCubes that answered the info request, each once.
void AddLaserCubes(std::vector<FoundDac> &found, const DacSearch &search, Clock &clock, Clock::Duration wait) {
  Expected<std::unique_ptr<net::DatagramSocket>> socket = net::OpenUdp({0, 0});
  if (!socket) {
    return;
  }
  std::vector<Endpoint> targets;
  for (const Endpoint &to : search.scanTo) {
    targets.push_back({to.address, lasercube::kCommandPort});
  }
  const Expected<std::vector<lasercube::FoundLaserCube>> cubes =
      lasercube::ScanForLaserCubes(**socket, targets, clock, wait);
  for (const lasercube::FoundLaserCube &cube : cubes ? *cubes : std::vector<lasercube::FoundLaserCube>{}) {
    AddOnce(found, net::DacProtocol::LaserCube, cube.commandPort, cube.name);
  }
}

// The Helios DACs plugged in, by their places; one that cannot be opened
// is listed too, without a name, so that a play to it says why.
void AddHeliosDacs(std::vector<FoundDac> &found) {
  const Expected<std::vector<helios::FoundHelios>> plugged = helios::FindHeliosDacs();
  for (const helios::FoundHelios &dac : plugged ? *plugged : std::vector<helios::FoundHelios>{}) {
    FoundDac &helios = found.emplace_back();
    helios.address.protocol = net::DacProtocol::Helios;
    helios.address.helios.index = dac.index;
    helios.name = dac.name;
  }
}

// An Ether Dream names itself by its hardware address alone.
std::string HardwareAddress(const std::array<std::uint8_t, 6> &mac) {
  char text[18];
  std::snprintf(text, sizeof text, "%02X:%02X:%02X:%02X:%02X:%02X", mac[0], mac[1], mac[2], mac[3], mac[4], mac[5]);
  return text;
}

}  // namespace

DacSearch SearchEverywhere(std::span<const net::NetworkInterface> interfaces) {
  DacSearch search;
  for (const net::NetworkInterface &interface : interfaces) {
    const Endpoint to{interface.broadcast, idn::kHelloPort};
    if (interface.broadcast != 0 && std::find(search.scanTo.begin(), search.scanTo.end(), to) == search.scanTo.end()) {
      search.scanTo.push_back(to);
    }
  }
  search.scanTo.push_back({kLoopback, idn::kHelloPort});
  search.usb = true;
  return search;
}

DacSearch SearchOnInterface(const net::NetworkInterface &interface) {
  const std::uint32_t to = interface.broadcast != 0 ? interface.broadcast : interface.address;
  return {.scanTo = {{to, idn::kHelloPort}}, .heardFrom = interface.address, .heardMask = interface.netmask};
}

DacSearch SearchAt(std::uint32_t address) {
  return {.scanTo = {{address, idn::kHelloPort}}, .heardFrom = address, .heardMask = 0xFFFFFFFF};
}

Expected<std::vector<FoundDac>> FindDacs(const DacSearch &search, std::chrono::milliseconds wait) noexcept {
  try {
    SteadyClock clock;
    const Clock::TimePoint end = clock.Now() + wait;
    Expected<std::unique_ptr<net::DatagramSocket>> broadcasts =
        net::OpenUdp({0, etherdream::DacBroadcast::kPort}, net::PortUse::Shared);
    if (!broadcasts) {
      return Unexpected{broadcasts.error()};
    }
    Expected<std::unique_ptr<net::DatagramSocket>> scan = net::OpenUdp({0, 0});
    if (!scan) {
      return Unexpected{scan.error()};
    }
    const Expected<std::vector<idn::FoundUnit>> units =
        idn::ScanForUnits(**scan, search.scanTo, clock, std::min<Clock::Duration>(wait, 500ms));
    std::vector<FoundDac> found = units ? EachUnitOnce(*units) : std::vector<FoundDac>{};
    AddLaserCubes(found, search, clock, std::clamp<Clock::Duration>(end - clock.Now(), Clock::Duration{0}, 500ms));
    if (search.usb) {
      AddHeliosDacs(found);
    }
    std::array<std::uint8_t, 512> datagram{};
    while (clock.Now() < end) {
      const Expected<Datagrams::Received> heard =
          (*broadcasts)->ReceiveFrom(datagram, std::min(end, clock.Now() + 20ms));
      if (!heard || (heard->from.address & search.heardMask) != (search.heardFrom & search.heardMask)) {
        continue;
      }
      ByteReader reader(std::span<const std::uint8_t>(datagram).first(heard->length));
      if (const Expected<etherdream::DacBroadcast> dac = etherdream::DacBroadcast::Parse(reader)) {
        AddOnce(found, net::DacProtocol::EtherDream, {heard->from.address, net::kEtherDreamPort},
                HardwareAddress(dac->macAddress));
      }
    }
    return found;
  } catch (...) {
    return Unexpected{Cause::OutOfMemory};
  }
}

}  // namespace qln::output
