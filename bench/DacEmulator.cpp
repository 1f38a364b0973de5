// SPDX-License-Identifier: MIT
#include "bench/DacEmulator.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>

namespace qln::bench {
namespace {

// A port nothing on this machine holds now: the system's pick for a socket
// of the protocol's kind, given back at once for the emulator to take.
std::uint16_t FreePort(Protocol protocol) {
  const int fd = ::socket(AF_INET, protocol == Protocol::EtherDream ? SOCK_STREAM : SOCK_DGRAM, 0);
  if (fd < 0) {
    return 0;
  }
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  std::uint16_t port = 0;
  if (::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0 &&
      ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length) == 0) {
    port = ntohs(address.sin_port);
  }
  ::close(fd);
  return port;
}

}  // namespace

const char *ProtocolName(Protocol protocol) { return protocol == Protocol::EtherDream ? "etherdream" : "idn"; }

DacEmulator::DacEmulator(Protocol protocol, std::string logPath) : protocol_(protocol) {
  const std::uint16_t port = FreePort(protocol);
  if (port == 0) {
    return;
  }
  // Its discovery broadcasts stay on this machine.
  process_.emplace(std::vector<std::string>{QLN_EMULATOR_PROGRAM, "dac-emulator", ProtocolName(protocol), "--port",
                                            std::to_string(port), "--bind", "127.0.0.1", "--broadcast", "127.0.0.1",
                                            "--once", "--log", std::move(logPath)},
                   STDERR_FILENO);
  if (!process_->Started()) {
    return;
  }
  const std::optional<std::string> line = process_->ReadLine();
  if (line && line->ends_with(" port " + std::to_string(port))) {
    port_ = port;
  } else if (line) {
    std::fprintf(stderr, "%s\n", line->c_str());
  }
}

std::string DacEmulator::Url() const {
  return std::string(ProtocolName(protocol_)) + "://127.0.0.1:" + std::to_string(port_);
}

DacEmulator::Ending DacEmulator::Finish() {
  Ending ending;
  if (!process_) {
    return ending;
  }
  bool counted = false;
  while (const std::optional<std::string> line = process_->ReadLine()) {
    const auto at = std::chrono::steady_clock::now();
    std::size_t frames = 0;
    unsigned long long first = 0;
    unsigned long long second = 0;
    const bool summary =
        protocol_ == Protocol::EtherDream
            ? std::sscanf(line->c_str(), "quillon: %zu frames shown, %llu underruns, %llu invalid commands", &frames,
                          &first, &second) == 3
            : std::sscanf(line->c_str(), "quillon: %zu frames shown, %llu malformed and %llu ignored messages", &frames,
                          &first, &second) == 3;
    if (!summary) {
      if (!ending.homed && line->ends_with("so the unit homed the beam")) {
        ending.homed = at;
      }
      std::fprintf(stderr, "%s\n", line->c_str());
      continue;
    }
    counted = true;
    ending.at = at;
    ending.underruns = protocol_ == Protocol::EtherDream ? static_cast<std::uint32_t>(first) : 0;
    ending.refused = static_cast<std::uint32_t>(protocol_ == Protocol::EtherDream ? second : first);
  }
  ending.ok = process_->Wait() && counted;
  return ending;
}

}  // namespace qln::bench
