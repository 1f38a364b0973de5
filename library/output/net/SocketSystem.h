// SPDX-License-Identifier: MIT
#pragma once

// The few calls of the system's sockets that differ between Winsock and
// the POSIX ones, so that the sockets themselves are written once.
#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#endif

#include <cstddef>
#include <cstdint>

namespace qln::output::net {

#ifdef _WIN32
using NativeSocket = SOCKET;
inline const NativeSocket kNoSocket = INVALID_SOCKET;
#else
using NativeSocket = int;
inline constexpr NativeSocket kNoSocket = -1;
#endif

// Makes the system's sockets ready for use, once; false (with words) where
// they cannot be had.
bool StartSockets() noexcept;

// The error of the calling thread's last socket call.
int LastSocketError() noexcept;
bool IsWouldBlock(int error) noexcept;
bool IsInProgress(int error) noexcept;
bool IsRefused(int error) noexcept;

NativeSocket OpenSocket(int type) noexcept;
void CloseSocket(NativeSocket socket) noexcept;
bool SetNonBlocking(NativeSocket socket) noexcept;

// Waits at most `milliseconds` for the socket to be readable (or, with
// `write`, writable): 1 when it is, 0 when the time ran out, -1 on error.
int WaitFor(NativeSocket socket, bool write, int milliseconds) noexcept;

// Sends or receives what the system takes at once: the count, or -1.
std::ptrdiff_t SendSome(NativeSocket socket, const std::uint8_t *bytes, std::size_t length) noexcept;
std::ptrdiff_t ReceiveSome(NativeSocket socket, std::uint8_t *bytes, std::size_t length) noexcept;
std::ptrdiff_t SendDatagram(NativeSocket socket, const std::uint8_t *bytes, std::size_t length,
                            const sockaddr_in &to) noexcept;
std::ptrdiff_t ReceiveDatagram(NativeSocket socket, std::uint8_t *bytes, std::size_t length,
                               sockaddr_in &from) noexcept;

// The error the socket's connection attempt ended with, 0 for none.
int PendingError(NativeSocket socket) noexcept;

}  // namespace qln::output::net
