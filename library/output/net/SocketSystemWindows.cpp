// SPDX-License-Identifier: MIT
#include <algorithm>
#include <array>
#include <limits>
#include <new>

#include "common/FailureText.h"
#include "output/net/SocketSystem.h"
#include "output/net/Sockets.h"

namespace qln::output::net {
namespace {

// Winsock counts bytes in an int.
int Length(std::size_t length) noexcept {
  return static_cast<int>(std::min<std::size_t>(length, std::numeric_limits<int>::max()));
}

}  // namespace

// Winsock is started once and never stopped: the library is not told when
// its caller is done with it.
bool StartSockets() noexcept {
  static const int started = [] {
    WSADATA data;
    return WSAStartup(MAKEWORD(2, 2), &data);
  }();
  if (started != 0) {
    NoteFailure("the network cannot be used (Winsock error %d)", started);
  }
  return started == 0;
}

int LastSocketError() noexcept { return WSAGetLastError(); }
bool IsWouldBlock(int error) noexcept { return error == WSAEWOULDBLOCK; }
bool IsInProgress(int error) noexcept { return error == WSAEWOULDBLOCK || error == WSAEINPROGRESS; }
bool IsRefused(int error) noexcept {
  return error == WSAECONNREFUSED || error == WSAENETUNREACH || error == WSAEHOSTUNREACH;
}

NativeSocket OpenSocket(int type) noexcept { return ::socket(AF_INET, type, 0); }

void CloseSocket(NativeSocket socket) noexcept { ::closesocket(socket); }

bool SetNonBlocking(NativeSocket socket) noexcept {
  u_long on = 1;
  // The header's FIONBIO is an unsigned value that the call takes signed.
  return ::ioctlsocket(socket, static_cast<long>(static_cast<std::int32_t>(FIONBIO)), &on) == 0;
}

int WaitFor(NativeSocket socket, bool write, int milliseconds) noexcept {
  WSAPOLLFD wanted{socket, static_cast<short>(write ? POLLOUT : POLLIN), 0};
  return ::WSAPoll(&wanted, 1, milliseconds);
}

std::ptrdiff_t SendSome(NativeSocket socket, const std::uint8_t *bytes, std::size_t length) noexcept {
  return ::send(socket, reinterpret_cast<const char *>(bytes), Length(length), 0);
}

std::ptrdiff_t ReceiveSome(NativeSocket socket, std::uint8_t *bytes, std::size_t length) noexcept {
  return ::recv(socket, reinterpret_cast<char *>(bytes), Length(length), 0);
}

std::ptrdiff_t SendDatagram(NativeSocket socket, const std::uint8_t *bytes, std::size_t length,
                            const sockaddr_in &to) noexcept {
  return ::sendto(socket, reinterpret_cast<const char *>(bytes), Length(length), 0,
                  reinterpret_cast<const sockaddr *>(&to), sizeof to);
}

std::ptrdiff_t ReceiveDatagram(NativeSocket socket, std::uint8_t *bytes, std::size_t length,
                               sockaddr_in &from) noexcept {
  int size = sizeof from;
  return ::recvfrom(socket, reinterpret_cast<char *>(bytes), Length(length), 0, reinterpret_cast<sockaddr *>(&from),
                    &size);
}

int PendingError(NativeSocket socket) noexcept {
  int error = 0;
  int size = sizeof error;
  return ::getsockopt(socket, SOL_SOCKET, SO_ERROR, reinterpret_cast<char *>(&error), &size) == 0 ? error
                                                                                                  : WSAGetLastError();
}

// Winsock's own list of the interfaces, which needs nothing beyond Winsock
// itself; its broadcast address is not to be trusted, so it is made from
// the address and the netmask.
Expected<std::vector<NetworkInterface>> Ipv4Interfaces() noexcept {
  if (!StartSockets()) {
    return Unexpected{Cause::Unreachable};
  }
  const NativeSocket socket = OpenSocket(SOCK_DGRAM);
  if (socket == kNoSocket) {
    NoteFailure("no socket could be made (error %d)", LastSocketError());
    return Unexpected{Cause::Unreachable};
  }
  std::array<INTERFACE_INFO, 64> listed{};
  DWORD bytes = 0;
  const int asked = ::WSAIoctl(socket, static_cast<DWORD>(SIO_GET_INTERFACE_LIST), nullptr, 0, listed.data(),
                               static_cast<DWORD>(sizeof listed), &bytes, nullptr, nullptr);
  const int error = LastSocketError();
  CloseSocket(socket);
  if (asked != 0) {
    NoteFailure("this machine's network interfaces cannot be listed (Winsock error %d)", error);
    return Unexpected{Cause::Unreachable};
  }
  std::vector<NetworkInterface> interfaces;
  try {
    for (std::size_t i = 0; i < std::min<std::size_t>(bytes / sizeof(INTERFACE_INFO), listed.size()); ++i) {
      const INTERFACE_INFO &entry = listed[i];
      if ((entry.iiFlags & IFF_UP) == 0 || entry.iiAddress.Address.sa_family != AF_INET) {
        continue;
      }
      const std::uint32_t address = ntohl(entry.iiAddress.AddressIn.sin_addr.s_addr);
      const std::uint32_t netmask = ntohl(entry.iiNetmask.AddressIn.sin_addr.s_addr);
      const bool broadcasts = (entry.iiFlags & IFF_BROADCAST) != 0 && (entry.iiFlags & IFF_LOOPBACK) == 0;
      interfaces.push_back(
          {.address = address, .netmask = netmask, .broadcast = broadcasts ? (address | ~netmask) : 0});
    }
  } catch (const std::bad_alloc &) {
    NoteFailure("no memory for the network interfaces");
    return Unexpected{Cause::OutOfMemory};
  }
  return interfaces;
}

}  // namespace qln::output::net
