// SPDX-License-Identifier: MIT
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "output/net/SocketSystem.h"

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

int PendingError(NativeSocket socket) noexcept {
  int error = 0;
  socklen_t size = sizeof error;
  return ::getsockopt(socket, SOL_SOCKET, SO_ERROR, &error, &size) == 0 ? error : errno;
}

}  // namespace qln::output::net
