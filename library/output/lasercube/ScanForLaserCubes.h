// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "common/Expected.h"
#include "output/Clock.h"
#include "output/Connection.h"

namespace qln::output::lasercube {

struct FoundLaserCube {
  // Where its info came from: its command port, its data port the one above.
  Endpoint commandPort;
  // Its model's name and its serial number as it gives them:
  // "LaserCube 2W 1a:2b:3c:4d:5e:6f".
  std::string name;
  // The fastest it shows, samples a second, and its buffer, in samples.
  std::uint32_t maxRate = 0;
  std::uint32_t bufferSize = 0;
};

// Sends the info request to each of `targets` (devices, or broadcast
// addresses, each at a command port: Ports.h's kCommandPort for real ones)
// and gathers the devices whose info comes back within `wait`, each once,
// in the order they answered. Answers that are no info are passed over:
// on a broadcast anything may answer. A request that cannot be sent to one
// of the targets is passed over too; it fails only when none could be
// sent, or a receive fails otherwise than by time.
Expected<std::vector<FoundLaserCube>> ScanForLaserCubes(Datagrams &socket, std::span<const Endpoint> targets,
                                                        Clock &clock, Clock::Duration wait) noexcept;

}  // namespace qln::output::lasercube
