// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "common/Expected.h"
#include "output/Clock.h"

namespace qln::output {

// A byte stream to a DAC, such as a TCP connection. Each failure is noted
// in words (FailureText.h) where it happens: TimedOut when the deadline
// passed first, ConnectionLost when the peer closed or reset it. A receive
// whose deadline passes leaves the words as they were: its caller knows
// what it waited for, and one that waits in slices has not failed.
class Connection {
 public:
  virtual ~Connection() = default;
  // Sends every byte, or fails.
  virtual Status Send(std::span<const std::uint8_t> bytes) noexcept = 0;
  // Receives exactly `bytes.size()` bytes by `deadline`, or fails.
  virtual Status Receive(std::span<std::uint8_t> bytes, Clock::TimePoint deadline) noexcept = 0;
  // Receives what has come, at least one byte and at most `bytes.size()`,
  // by `deadline`: how many; TimedOut when nothing came. For a peer whose
  // messages come however they are split, such as a DAC's commands.
  virtual Expected<std::size_t> ReceiveSome(std::span<std::uint8_t> bytes, Clock::TimePoint deadline) noexcept {
    const Status one = Receive(bytes.first(1), deadline);
    return one ? Expected<std::size_t>(std::size_t{1}) : Unexpected{one.error()};
  }
};

// Where a datagram comes from or goes to: an IPv4 address in host order and
// a port.
struct Endpoint {
  std::uint32_t address = 0;
  std::uint16_t port = 0;
  bool operator==(const Endpoint &) const = default;
};

// The datagrams of a UDP socket. Failures are noted as for Connection.
class Datagrams {
 public:
  virtual ~Datagrams() = default;
  virtual Status SendTo(const Endpoint &to, std::span<const std::uint8_t> datagram) noexcept = 0;
  // The next datagram that arrives by `deadline`, cut to `buffer`: its
  // length and sender; TimedOut when none came.
  struct Received {
    std::size_t length;
    Endpoint from;
  };
  virtual Expected<Received> ReceiveFrom(std::span<std::uint8_t> buffer, Clock::TimePoint deadline) noexcept = 0;
};

}  // namespace qln::output
