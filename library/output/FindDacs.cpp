// SPDX-License-Identifier: MIT
#include "output/FindDacs.h"

#include <algorithm>
#include <array>
#include <memory>

#include "common/ByteCursor.h"
#include "output/Clock.h"
#include "output/etherdream/DacBroadcast.h"
#include "output/idn/HelloHeader.h"
#include "output/idn/ScanForUnits.h"
#include "output/net/Sockets.h"

namespace qln::output {
namespace {

using namespace std::chrono_literals;

void AddOnce(std::vector<net::DacAddress> &found, const net::DacAddress &dac) {
  const auto same = [&](const net::DacAddress &known) {
    return known.protocol == dac.protocol && known.endpoint == dac.endpoint;
  };
  if (std::none_of(found.begin(), found.end(), same)) {
    found.push_back(dac);
  }
}

}  // namespace

Expected<std::vector<net::DacAddress>> FindDacs(std::chrono::milliseconds wait) noexcept {
  try {
    SteadyClock clock;
    const Clock::TimePoint end = clock.Now() + wait;
    Expected<std::unique_ptr<net::DatagramSocket>> broadcasts =
        net::OpenUdp({0, etherdream::DacBroadcast::kPort}, net::PortUse::Shared);
    if (!broadcasts) {
      return Unexpected{broadcasts.error()};
    }
    // IDN units answer a scan sent to every host of the network.
    Expected<std::unique_ptr<net::DatagramSocket>> scan = net::OpenUdp({0, 0});
    if (!scan) {
      return Unexpected{scan.error()};
    }
    const Expected<std::vector<idn::FoundUnit>> units =
        idn::ScanForUnits(**scan, {0xFFFFFFFF, idn::kHelloPort}, clock, std::min<Clock::Duration>(wait, 500ms));
    std::vector<net::DacAddress> found;
    if (units) {
      for (const idn::FoundUnit &unit : *units) {
        AddOnce(found, {net::DacProtocol::Idn, unit.from});
      }
    }
    std::array<std::uint8_t, 512> datagram{};
    while (clock.Now() < end) {
      const Expected<Datagrams::Received> heard =
          (*broadcasts)->ReceiveFrom(datagram, std::min(end, clock.Now() + 20ms));
      if (!heard) {
        continue;
      }
      ByteReader reader(std::span<const std::uint8_t>(datagram).first(heard->length));
      if (etherdream::DacBroadcast::Parse(reader)) {
        AddOnce(found, {net::DacProtocol::EtherDream, {heard->from.address, net::kEtherDreamPort}});
      }
    }
    return found;
  } catch (...) {
    return Unexpected{Cause::OutOfMemory};
  }
}

}  // namespace qln::output
