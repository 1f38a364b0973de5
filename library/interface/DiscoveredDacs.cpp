// SPDX-License-Identifier: MIT
#include "interface/DiscoveredDacs.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "common/FailureText.h"
#include "output/FindDacs.h"
#include "quillon.h"

namespace qln {
namespace {

// The calling thread's last found DACs: their URLs and names.
struct Found {
  std::string url;
  std::string name;
};
thread_local std::vector<Found> found;

constexpr std::uint32_t kLimitedBroadcast = 0xFFFFFFFF;

const char *SchemeOf(output::net::DacProtocol protocol) {
  switch (protocol) {
    case output::net::DacProtocol::EtherDream:
      return "etherdream";
    case output::net::DacProtocol::Idn:
      return "idn";
    case output::net::DacProtocol::LaserCube:
      return "lasercube";
    case output::net::DacProtocol::Helios:
      return "helios";
  }
  return "";
}

// A Helios DAC goes by the name it reports, which stays when DACs are
// plugged in or out; by its place where it reports none that an address
// could tell from a place.
std::string UrlOf(const output::FoundDac &dac) {
  const output::net::DacAddress &address = dac.address;
  if (address.protocol == output::net::DacProtocol::Helios) {
    const bool byName = !dac.name.empty() && dac.name.find_first_not_of("0123456789") != std::string::npos;
    return std::string("helios://") + (byName ? dac.name : std::to_string(address.helios.index.value_or(0)));
  }
  char url[48];
  std::snprintf(url, sizeof url, "%s://%s:%u", SchemeOf(address.protocol),
                output::net::Dotted(address.endpoint.address).text, static_cast<unsigned>(address.endpoint.port));
  return url;
}

// The search's DACs, kept for the calling thread: how many.
Expected<std::int32_t> Keep(const output::DacSearch &search, std::int32_t milliseconds) {
  const Expected<std::vector<output::FoundDac>> dacs =
      output::FindDacs(search, std::chrono::milliseconds(milliseconds));
  if (!dacs) {
    return Unexpected{dacs.error()};
  }
  for (const output::FoundDac &dac : *dacs) {
    found.push_back({UrlOf(dac), dac.name});
  }
  return static_cast<std::int32_t>(found.size());
}

// An IPv4 address or a host name, as a DAC's address takes it; a port is
// not the caller's to choose, as the protocols fix the ports of discovery.
Expected<std::uint32_t> AddressOf(const char *address) {
  const std::string text = address != nullptr ? address : "";
  if (text.empty() || text.find_first_of(":/") != std::string::npos) {
    NoteFailure("not an IPv4 address or host name: %s", text.c_str());
    return Unexpected{Cause::Unreachable};
  }
  const Expected<output::net::DacAddress> parsed = output::net::ParseDacAddress(("idn://" + text).c_str());
  if (!parsed) {
    return Unexpected{parsed.error()};
  }
  return parsed->endpoint.address;
}

// The search through the interface of this machine that has `address`.
Expected<output::DacSearch> InterfaceSearch(const char *address) {
  const Expected<std::uint32_t> wanted = AddressOf(address);
  if (!wanted) {
    return Unexpected{wanted.error()};
  }
  const Expected<std::vector<output::net::NetworkInterface>> interfaces = output::net::Ipv4Interfaces();
  if (!interfaces) {
    return Unexpected{interfaces.error()};
  }
  const auto match = std::find_if(interfaces->begin(), interfaces->end(),
                                  [&](const output::net::NetworkInterface &each) { return each.address == *wanted; });
  if (match == interfaces->end()) {
    NoteFailure("%s is the address of none of this machine's interfaces", address);
    return Unexpected{Cause::Unreachable};
  }
  return output::SearchOnInterface(*match);
}

}  // namespace

Expected<std::int32_t> FindDacs(std::int32_t milliseconds) noexcept {
  try {
    found.clear();
    // Where the interfaces cannot be listed, the network the system routes
    // to first, and this machine, are still looked through.
    Expected<std::vector<output::net::NetworkInterface>> interfaces = output::net::Ipv4Interfaces();
    if (!interfaces) {
      ClearFailureText();
      interfaces = std::vector<output::net::NetworkInterface>{{.broadcast = kLimitedBroadcast}};
    }
    return Keep(output::SearchEverywhere(*interfaces), milliseconds);
  } catch (...) {
    return Unexpected{Cause::OutOfMemory};
  }
}

Expected<std::int32_t> FindDacsAt(const char *address, std::int32_t how, std::int32_t milliseconds) noexcept {
  try {
    found.clear();
    if (how == QLN_FIND_ON_INTERFACE) {
      const Expected<output::DacSearch> search = InterfaceSearch(address);
      return search ? Keep(*search, milliseconds) : Unexpected{search.error()};
    }
    if (how == QLN_FIND_AT_ADDRESS) {
      const Expected<std::uint32_t> dac = AddressOf(address);
      return dac ? Keep(output::SearchAt(*dac), milliseconds) : Unexpected{dac.error()};
    }
    NoteFailure("%d is no way of looking for DACs: 1 through an interface, 2 at an address", how);
    return Unexpected{Cause::Unreachable};
  } catch (...) {
    return Unexpected{Cause::OutOfMemory};
  }
}

const char *FoundDac(std::int32_t index) noexcept {
  return index >= 0 && static_cast<std::size_t>(index) < found.size()
             ? found[static_cast<std::size_t>(index)].url.c_str()
             : nullptr;
}

const char *FoundDacName(std::int32_t index) noexcept {
  return index >= 0 && static_cast<std::size_t>(index) < found.size()
             ? found[static_cast<std::size_t>(index)].name.c_str()
             : nullptr;
}

}  // namespace qln
