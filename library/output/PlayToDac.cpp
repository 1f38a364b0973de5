// SPDX-License-Identifier: MIT
#include "output/PlayToDac.h"

#include <memory>

#include "output/Clock.h"
#include "output/etherdream/EtherDreamStream.h"
#include "output/helios/PlayHelios.h"
#include "output/idn/IdnStream.h"
#include "output/lasercube/LaserCubeStream.h"
#include "output/net/Sockets.h"

namespace qln::output {
namespace {

// An Ether Dream's buffer before it says otherwise: the first model's,
// the smallest there is, so that no later one is ever sent past its own.
constexpr std::uint16_t kSmallestEtherDreamBuffer = 1799;

Status PlayEtherDream(const net::DacAddress &address, FrameSource &source, const StreamSettings &settings,
                      const std::atomic<bool> &stop, PlayStatus &status) noexcept {
  SteadyClock clock;
  Expected<std::unique_ptr<Connection>> connection =
      net::ConnectTcp(address.endpoint, clock.Now() + settings.replyTimeout);
  if (!connection) {
    return Unexpected{connection.error()};
  }
  return etherdream::PlayEtherDream(source, **connection, clock, settings, kSmallestEtherDreamBuffer, stop, status,
                                    address.endpoint);
}

Status PlayIdn(const net::DacAddress &address, FrameSource &source, const StreamSettings &settings,
               const std::atomic<bool> &stop, PlayStatus &status) noexcept {
  SteadyClock clock;
  Expected<std::unique_ptr<net::DatagramSocket>> socket = net::OpenUdp({0, 0});
  if (!socket) {
    return Unexpected{socket.error()};
  }
  return idn::PlayIdn(source, **socket, address.endpoint, clock, settings, {.mode = address.idnMode}, stop, status);
}

}  // namespace

Status PlayToDac(const net::DacAddress &address, FrameSource &source, const StreamSettings &settings,
                 const std::atomic<bool> &stop, PlayStatus &status) noexcept {
  switch (address.protocol) {
    case net::DacProtocol::EtherDream:
      return PlayEtherDream(address, source, settings, stop, status);
    case net::DacProtocol::Idn:
      return PlayIdn(address, source, settings, stop, status);
    case net::DacProtocol::LaserCube:
      return lasercube::PlayLaserCubeAt(address.endpoint, source, settings, stop, status);
    case net::DacProtocol::Helios:
      return helios::PlayHelios(address.helios, source, settings, stop, status);
  }
  return Unexpected{Cause::Unreachable};
}

}  // namespace qln::output
