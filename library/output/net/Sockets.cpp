// SPDX-License-Identifier: MIT
#include "output/net/Sockets.h"

#include <algorithm>
#include <chrono>
#include <new>

#include "common/FailureText.h"
#include "output/net/SocketSystem.h"

namespace qln::output::net {
namespace {

sockaddr_in AddressOf(const Endpoint &endpoint) noexcept {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(endpoint.port);
  address.sin_addr.s_addr = htonl(endpoint.address);
  return address;
}

Endpoint EndpointOf(const sockaddr_in &address) noexcept {
  return {ntohl(address.sin_addr.s_addr), ntohs(address.sin_port)};
}

// What is left until the deadline, in the milliseconds a wait takes, at
// least 0; rounded up, so that a wait never ends before its deadline.
int MillisecondsUntil(Clock::TimePoint deadline) noexcept {
  const auto left = deadline - SteadyClock().Now();
  if (left <= Clock::Duration::zero()) {
    return 0;
  }
  const auto milliseconds = std::chrono::ceil<std::chrono::milliseconds>(left).count();
  return static_cast<int>(std::min<long long>(milliseconds, 24 * 3600 * 1000));
}

// Owns one socket of the system.
class Socket {
 public:
  explicit Socket(NativeSocket socket) noexcept : socket_(socket) {}
  Socket(const Socket &) = delete;
  Socket &operator=(const Socket &) = delete;
  ~Socket() {
    if (socket_ != kNoSocket) {
      CloseSocket(socket_);
    }
  }
  NativeSocket Get() const noexcept { return socket_; }

 private:
  NativeSocket socket_;
};

// Waits for the socket until the deadline: TimedOut, without words, when
// it came first, as a receive's caller waits in slices as often as not and
// words a deadline that is one; ConnectionLost with words when the network
// fails.
Status Await(NativeSocket socket, bool write, Clock::TimePoint deadline) noexcept {
  for (;;) {
    const int ready = WaitFor(socket, write, MillisecondsUntil(deadline));
    if (ready > 0) {
      return {};
    }
    if (ready < 0) {
      NoteFailure("the network failed while waiting for the DAC (error %d)", LastSocketError());
      return Unexpected{Cause::ConnectionLost};
    }
    if (SteadyClock().Now() >= deadline) {
      return Unexpected{Cause::TimedOut};
    }
  }
}

// The same for a send or a connection, which has failed when it does not
// finish in time: the words say `what` was waited for.
Status AwaitOrSay(NativeSocket socket, bool write, Clock::TimePoint deadline, const char *what) noexcept {
  const Status ready = Await(socket, write, deadline);
  if (!ready && ready.error() == Cause::TimedOut) {
    NoteFailure("no answer from the DAC while %s", what);
  }
  return ready;
}

class TcpConnection final : public Connection {
 public:
  explicit TcpConnection(NativeSocket socket) noexcept : socket_(socket) {}

  Status Send(std::span<const std::uint8_t> bytes) noexcept override {
    // A DAC that stops reading must not hold the sender for ever.
    const Clock::TimePoint deadline = SteadyClock().Now() + std::chrono::seconds(2);
    while (!bytes.empty()) {
      const std::ptrdiff_t sent = net::SendSome(socket_.Get(), bytes.data(), bytes.size());
      if (sent > 0) {
        bytes = bytes.subspan(static_cast<std::size_t>(sent));
        continue;
      }
      const int error = LastSocketError();
      if (sent < 0 && !IsWouldBlock(error)) {
        NoteFailure("the DAC closed the connection (error %d)", error);
        return Unexpected{Cause::ConnectionLost};
      }
      if (const Status ready = AwaitOrSay(socket_.Get(), true, deadline, "sending"); !ready) {
        return ready;
      }
    }
    return {};
  }

  Status Receive(std::span<std::uint8_t> bytes, Clock::TimePoint deadline) noexcept override {
    while (!bytes.empty()) {
      const Expected<std::size_t> got = ReceiveSome(bytes, deadline);
      if (!got) {
        return Unexpected{got.error()};
      }
      bytes = bytes.subspan(*got);
    }
    return {};
  }

  Expected<std::size_t> ReceiveSome(std::span<std::uint8_t> bytes, Clock::TimePoint deadline) noexcept override {
    for (;;) {
      const std::ptrdiff_t got = net::ReceiveSome(socket_.Get(), bytes.data(), bytes.size());
      if (got > 0) {
        return static_cast<std::size_t>(got);
      }
      if (got == 0) {
        NoteFailure("the DAC closed the connection");
        return Unexpected{Cause::ConnectionLost};
      }
      const int error = LastSocketError();
      if (!IsWouldBlock(error)) {
        NoteFailure("the DAC closed the connection (error %d)", error);
        return Unexpected{Cause::ConnectionLost};
      }
      if (const Status ready = Await(socket_.Get(), false, deadline); !ready) {
        return Unexpected{ready.error()};
      }
    }
  }

 private:
  Socket socket_;
};

class TcpListener final : public Listener {
 public:
  TcpListener(NativeSocket socket, std::uint16_t port) noexcept : socket_(socket), port_(port) {}

  std::uint16_t Port() const noexcept override { return port_; }

  Expected<std::unique_ptr<Connection>> Accept(Clock::TimePoint deadline) noexcept override {
    for (;;) {
      const NativeSocket accepted = ::accept(socket_.Get(), nullptr, nullptr);
      if (accepted != kNoSocket) {
        if (!SetNonBlocking(accepted)) {
          CloseSocket(accepted);
          NoteFailure("a connection could not be taken (error %d)", LastSocketError());
          return Unexpected{Cause::ConnectionLost};
        }
        auto *connection = new (std::nothrow) TcpConnection(accepted);
        if (connection == nullptr) {
          CloseSocket(accepted);
          return Unexpected{Cause::OutOfMemory};
        }
        return std::unique_ptr<Connection>(connection);
      }
      if (!IsWouldBlock(LastSocketError())) {
        NoteFailure("a connection could not be taken (error %d)", LastSocketError());
        return Unexpected{Cause::ConnectionLost};
      }
      const int ready = WaitFor(socket_.Get(), false, MillisecondsUntil(deadline));
      if (ready <= 0 && SteadyClock().Now() >= deadline) {
        NoteFailure("no connection came");
        return Unexpected{Cause::TimedOut};
      }
    }
  }

 private:
  Socket socket_;
  std::uint16_t port_;
};

class UdpSocket final : public DatagramSocket {
 public:
  UdpSocket(NativeSocket socket, std::uint16_t port) noexcept : socket_(socket), port_(port) {}

  std::uint16_t Port() const noexcept override { return port_; }

  Status SendTo(const Endpoint &to, std::span<const std::uint8_t> datagram) noexcept override {
    const sockaddr_in address = AddressOf(to);
    if (SendDatagram(socket_.Get(), datagram.data(), datagram.size(), address) !=
        static_cast<std::ptrdiff_t>(datagram.size())) {
      NoteFailure("a datagram could not be sent (error %d)", LastSocketError());
      return Unexpected{Cause::Unreachable};
    }
    return {};
  }

  Expected<Received> ReceiveFrom(std::span<std::uint8_t> buffer, Clock::TimePoint deadline) noexcept override {
    for (;;) {
      sockaddr_in from{};
      const std::ptrdiff_t got = ReceiveDatagram(socket_.Get(), buffer.data(), buffer.size(), from);
      if (got >= 0) {
        return Received{static_cast<std::size_t>(got), EndpointOf(from)};
      }
      const int error = LastSocketError();
      // A datagram larger than the buffer is cut to it, as promised; a port
      // that refused an earlier datagram is no reason to stop listening.
      if (!IsWouldBlock(error) && !IsRefused(error)) {
        NoteFailure("datagrams could not be received (error %d)", error);
        return Unexpected{Cause::ConnectionLost};
      }
      if (const Status ready = Await(socket_.Get(), false, deadline); !ready) {
        return Unexpected{ready.error()};
      }
    }
  }

 private:
  Socket socket_;
  std::uint16_t port_;
};

// A socket of `type` bound to `at`, non-blocking, and the port it got.
Expected<NativeSocket> BoundSocket(int type, const Endpoint &at, PortUse use, std::uint16_t &port) noexcept {
  if (!StartSockets()) {
    return Unexpected{Cause::Unreachable};
  }
  const NativeSocket socket = OpenSocket(type);
  if (socket == kNoSocket) {
    NoteFailure("no socket could be made (error %d)", LastSocketError());
    return Unexpected{Cause::Unreachable};
  }
  const int on = 1;
  const auto *option = reinterpret_cast<const char *>(&on);
  if (type == SOCK_DGRAM) {
    ::setsockopt(socket, SOL_SOCKET, SO_BROADCAST, option, sizeof on);
  }
  // A listening port is taken again at once after its last use; a shared
  // one gets every broadcast beside the other listeners.
  if (type == SOCK_STREAM || use == PortUse::Shared) {
    ::setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, option, sizeof on);
  }
  sockaddr_in address = AddressOf(at);
  if (::bind(socket, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0 || !SetNonBlocking(socket)) {
    NoteFailure("port %u cannot be used (error %d)", static_cast<unsigned>(at.port), LastSocketError());
    CloseSocket(socket);
    return Unexpected{Cause::Unreachable};
  }
  socklen_t size = sizeof address;
  ::getsockname(socket, reinterpret_cast<sockaddr *>(&address), &size);
  port = ntohs(address.sin_port);
  return socket;
}

}  // namespace

Expected<std::unique_ptr<Connection>> ConnectTcp(const Endpoint &to, Clock::TimePoint deadline) noexcept {
  if (!StartSockets()) {
    return Unexpected{Cause::Unreachable};
  }
  const NativeSocket made = OpenSocket(SOCK_STREAM);
  if (made == kNoSocket || !SetNonBlocking(made)) {
    NoteFailure("no socket could be made (error %d)", LastSocketError());
    if (made != kNoSocket) {
      CloseSocket(made);
    }
    return Unexpected{Cause::Unreachable};
  }
  auto *connection = new (std::nothrow) TcpConnection(made);
  if (connection == nullptr) {
    CloseSocket(made);
    return Unexpected{Cause::OutOfMemory};
  }
  std::unique_ptr<Connection> owned(connection);
  // Points go out in small messages that must not wait for more to come.
  const int on = 1;
  ::setsockopt(made, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char *>(&on), sizeof on);
  const sockaddr_in address = AddressOf(to);
  if (::connect(made, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0) {
    if (!IsInProgress(LastSocketError())) {
      NoteFailure("no DAC answers at that address (error %d)", LastSocketError());
      return Unexpected{Cause::Unreachable};
    }
    if (const Status ready = AwaitOrSay(made, true, deadline, "connecting"); !ready) {
      return Unexpected{ready.error()};
    }
    if (const int error = PendingError(made); error != 0) {
      NoteFailure("no DAC answers at that address (error %d)", error);
      return Unexpected{Cause::Unreachable};
    }
  }
  return owned;
}

Expected<std::unique_ptr<Listener>> ListenTcp(const Endpoint &at) noexcept {
  std::uint16_t port = 0;
  const Expected<NativeSocket> socket = BoundSocket(SOCK_STREAM, at, PortUse::Own, port);
  if (!socket) {
    return Unexpected{socket.error()};
  }
  if (::listen(*socket, 1) != 0) {
    NoteFailure("port %u cannot take connections (error %d)", static_cast<unsigned>(port), LastSocketError());
    CloseSocket(*socket);
    return Unexpected{Cause::Unreachable};
  }
  auto *listener = new (std::nothrow) TcpListener(*socket, port);
  if (listener == nullptr) {
    CloseSocket(*socket);
    return Unexpected{Cause::OutOfMemory};
  }
  return std::unique_ptr<Listener>(listener);
}

Expected<std::unique_ptr<DatagramSocket>> OpenUdp(const Endpoint &at, PortUse use) noexcept {
  std::uint16_t port = 0;
  const Expected<NativeSocket> socket = BoundSocket(SOCK_DGRAM, at, use, port);
  if (!socket) {
    return Unexpected{socket.error()};
  }
  auto *udp = new (std::nothrow) UdpSocket(*socket, port);
  if (udp == nullptr) {
    CloseSocket(*socket);
    return Unexpected{Cause::OutOfMemory};
  }
  return std::unique_ptr<DatagramSocket>(udp);
}

}  // namespace qln::output::net
