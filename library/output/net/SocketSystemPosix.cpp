// SPDX-License-Identifier: MIT
#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>

#include "common/FailureText.h"
#include "output/net/SocketSystem.h"
#include "output/net/Sockets.h"

namespace qln::output::net {

bool StartSockets() noexcept { return true; }

int LastSocketError() noexcept { return errno; }
bool IsWouldBlock(int error) noexcept { return error == EAGAIN || error == EWOULDBLOCK || error == EINTR; }
bool IsInProgress(int error) noexcept { return error == EINPROGRESS || error == EINTR; }
bool IsRefused(int error) noexcept { return error == ECONNREFUSED || error == ENETUNREACH || error == EHOSTUNREACH; }

NativeSocket OpenSocket(int type) noexcept { return ::socket(AF_INET, type | SOCK_CLOEXEC, 0); }

void CloseSocket(NativeSocket socket) noexcept { ::close(socket); }

bool SetNonBlocking(NativeSocket socket) noexcept {
  const int flags = ::fcntl(socket, F_GETFL);
  return flags != -1 && ::fcntl(socket, F_SETFL, flags | O_NONBLOCK) == 0;
}

int WaitFor(NativeSocket socket, bool write, int milliseconds) noexcept {
  pollfd wanted{socket, static_cast<short>(write ? POLLOUT : POLLIN), 0};
  const int ready = ::poll(&wanted, 1, milliseconds);
  if (ready < 0 && errno == EINTR) {
    return 0;
  }
  return ready;
}

// A peer that went away must be an error of the call, not a signal that
// ends the caller's process.
std::ptrdiff_t SendSome(NativeSocket socket, const std::uint8_t *bytes, std::size_t length) noexcept {
  return ::send(socket, bytes, length, MSG_NOSIGNAL);
}

std::ptrdiff_t ReceiveSome(NativeSocket socket, std::uint8_t *bytes, std::size_t length) noexcept {
  return ::recv(socket, bytes, length, 0);
}

std::ptrdiff_t SendDatagram(NativeSocket socket, const std::uint8_t *bytes, std::size_t length,
                            const sockaddr_in &to) noexcept {
  return ::sendto(socket, bytes, length, MSG_NOSIGNAL, reinterpret_cast<const sockaddr *>(&to), sizeof to);
}

std::ptrdiff_t ReceiveDatagram(NativeSocket socket, std::uint8_t *bytes, std::size_t length,
                               sockaddr_in &from) noexcept {
  socklen_t size = sizeof from;
  return ::recvfrom(socket, bytes, length, 0, reinterpret_cast<sockaddr *>(&from), &size);
}

namespace {

// An address of the list, in host order; 0 where the system gave none.
std::uint32_t HostOrder(const sockaddr *address) noexcept {
  if (address == nullptr || address->sa_family != AF_INET) {
    return 0;
  }
  sockaddr_in inet{};
  std::memcpy(&inet, address, sizeof inet);
  return ntohl(inet.sin_addr.s_addr);
}

}  // namespace

Expected<std::vector<NetworkInterface>> Ipv4Interfaces() noexcept {
  ifaddrs *listed = nullptr;
  if (::getifaddrs(&listed) != 0) {
    NoteFailure("this machine's network interfaces cannot be listed (error %d)", errno);
    return Unexpected{Cause::Unreachable};
  }
  std::vector<NetworkInterface> interfaces;
  try {
    for (const ifaddrs *entry = listed; entry != nullptr; entry = entry->ifa_next) {
      if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_INET || (entry->ifa_flags & IFF_UP) == 0) {
        continue;
      }
      // ifa_broadaddr shares its place with a point-to-point link's far end.
      const bool broadcasts = (entry->ifa_flags & IFF_BROADCAST) != 0;
      interfaces.push_back({.address = HostOrder(entry->ifa_addr),
                            .netmask = HostOrder(entry->ifa_netmask),
                            .broadcast = broadcasts ? HostOrder(entry->ifa_broadaddr) : 0});
    }
  } catch (const std::bad_alloc &) {
    ::freeifaddrs(listed);
    NoteFailure("no memory for the network interfaces");
    return Unexpected{Cause::OutOfMemory};
  }
  ::freeifaddrs(listed);
  return interfaces;
}

int PendingError(NativeSocket socket) noexcept {
  int error = 0;
  socklen_t size = sizeof error;
  return ::getsockopt(socket, SOL_SOCKET, SO_ERROR, &error, &size) == 0 ? error : errno;
}

}  // namespace qln::output::net
