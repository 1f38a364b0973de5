// SPDX-License-Identifier: MIT
#include "output/PlayToDac.h"

#include <memory>

#include "output/Clock.h"
#include "output/etherdream/EtherDreamStream.h"
#include "output/idn/IdnStream.h"
#include "output/net/Sockets.h"

namespace qln::output {
namespace {

// An Ether Dream's buffer before it says otherwise: the first model's,
// the smallest there is, so that no later one is ever sent past its own.
constexpr std::uint16_t kSmallestEtherDreamBuffer = 1799;

}  // namespace

Status PlayToDac(const net::DacAddress &address, FrameSource &source, const StreamSettings &settings,
                 const std::atomic<bool> &stop, PlayStatus &status) noexcept {
  SteadyClock clock;
  if (address.protocol == net::DacProtocol::EtherDream) {
    Expected<std::unique_ptr<Connection>> connection =
        net::ConnectTcp(address.endpoint, clock.Now() + settings.replyTimeout);
    if (!connection) {
      return Unexpected{connection.error()};
    }
    return etherdream::PlayEtherDream(source, **connection, clock, settings, kSmallestEtherDreamBuffer, stop, status);
  }
  Expected<std::unique_ptr<net::DatagramSocket>> socket = net::OpenUdp({0, 0});
  if (!socket) {
    return Unexpected{socket.error()};
  }
  return idn::PlayIdn(source, **socket, address.endpoint, clock, settings, {.mode = address.idnMode}, stop, status);
}

}  // namespace qln::output
