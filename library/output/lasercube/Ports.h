// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

// A LaserCube (or LaserDock) listens on three UDP ports side by side: the
// alive port answers only "are you there", the command port takes every
// command and the info request, the data port takes the samples and
// answers each with its free buffer. Every answer goes back to the port it
// came from. A device at another command port (an emulator's) keeps its
// alive port just below it and its data port just above.
namespace qln::output::lasercube {

inline constexpr std::uint16_t kAlivePort = 45456;
inline constexpr std::uint16_t kCommandPort = 45457;
inline constexpr std::uint16_t kDataPort = 45458;

// The ports of a device whose command port is `commandPort` (1 to 65534).
inline constexpr std::uint16_t AlivePortOf(std::uint16_t commandPort) noexcept {
  return static_cast<std::uint16_t>(commandPort - 1);
}
inline constexpr std::uint16_t DataPortOf(std::uint16_t commandPort) noexcept {
  return static_cast<std::uint16_t>(commandPort + 1);
}

static_assert(AlivePortOf(kCommandPort) == kAlivePort && DataPortOf(kCommandPort) == kDataPort);

}  // namespace qln::output::lasercube
