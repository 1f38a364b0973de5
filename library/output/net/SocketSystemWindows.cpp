// SPDX-License-Identifier: MIT
#include <algorithm>
#include <limits>

#include "common/FailureText.h"
#include "output/net/SocketSystem.h"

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

}  // namespace qln::output::net
