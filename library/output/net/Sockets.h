// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "common/Expected.h"
#include "output/Clock.h"
#include "output/Connection.h"

// The network as the output floor uses it: IPv4 TCP connections to DACs,
// a TCP port that takes one at a time, and UDP sockets for discovery and
// datagram streams. Every wait is bounded by a deadline on the steady
// clock; every failure is noted in words.
namespace qln::output::net {

// A connection to `to`, made by `deadline`: Unreachable when nothing takes
// it, TimedOut when the deadline came first.
Expected<std::unique_ptr<Connection>> ConnectTcp(const Endpoint &to, Clock::TimePoint deadline) noexcept;

// A TCP port on `at` (port 0: one the system chooses) for connections.
class Listener {
 public:
  virtual ~Listener() = default;
  virtual std::uint16_t Port() const noexcept = 0;
  // The next connection made by `deadline`; TimedOut when none came.
  virtual Expected<std::unique_ptr<Connection>> Accept(Clock::TimePoint deadline) noexcept = 0;
};
Expected<std::unique_ptr<Listener>> ListenTcp(const Endpoint &at) noexcept;

// Whether other programs may listen on a UDP port beside this one, as
// every program that looks for DACs listens for their broadcasts.
enum class PortUse : std::uint8_t { Own, Shared };

// UDP datagrams on `at` (port 0: one the system chooses), which may also be
// sent to broadcast addresses.
class DatagramSocket : public Datagrams {
 public:
  virtual std::uint16_t Port() const noexcept = 0;
};
Expected<std::unique_ptr<DatagramSocket>> OpenUdp(const Endpoint &at, PortUse use = PortUse::Own) noexcept;

// An IPv4 interface of this machine, in host order: its address, its
// netmask, and where a datagram to every host on its network goes (0 for an
// interface that has no broadcast, such as loopback).
struct NetworkInterface {
  std::uint32_t address = 0;
  std::uint32_t netmask = 0;
  std::uint32_t broadcast = 0;
  bool operator==(const NetworkInterface &) const = default;
};

// The machine's IPv4 interfaces that are up, loopback among them; fails,
// with words, only when the system cannot list them.
Expected<std::vector<NetworkInterface>> Ipv4Interfaces() noexcept;

}  // namespace qln::output::net
