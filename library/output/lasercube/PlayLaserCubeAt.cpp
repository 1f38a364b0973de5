// SPDX-License-Identifier: MIT
#include <memory>

#include "output/lasercube/LaserCubeStream.h"
#include "output/net/Sockets.h"

namespace qln::output::lasercube {

Status PlayLaserCubeAt(const Endpoint &commandPort, FrameSource &source, const StreamSettings &settings,
                       const std::atomic<bool> &stop, PlayStatus &status) noexcept {
  // The device answers each port's datagrams back to where they came from,
  // so that the commands' answers and the samples' never mix.
  Expected<std::unique_ptr<net::DatagramSocket>> commands = net::OpenUdp({0, 0});
  if (!commands) {
    return Unexpected{commands.error()};
  }
  Expected<std::unique_ptr<net::DatagramSocket>> data = net::OpenUdp({0, 0});
  if (!data) {
    return Unexpected{data.error()};
  }
  SteadyClock clock;
  return PlayLaserCube(source, **commands, **data, commandPort, clock, settings, stop, status);
}

}  // namespace qln::output::lasercube
