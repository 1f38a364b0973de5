// SPDX-License-Identifier: MIT
#include "bench/DacEmulator.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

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

// The emulator's last line, which counts what it saw: the frames, then two
// figures that each protocol names its own way.
bool ReadSummary(Protocol protocol, const std::string &line, unsigned long long &first, unsigned long long &second) {
  std::size_t frames = 0;
  switch (protocol) {
    case Protocol::EtherDream:
      return std::sscanf(line.c_str(), "quillon: %zu frames shown, %llu underruns, %llu invalid commands", &frames,
                         &first, &second) == 3;
    case Protocol::Idn:
      return std::sscanf(line.c_str(), "quillon: %zu frames shown, %llu malformed and %llu ignored messages", &frames,
                         &first, &second) == 3;
    case Protocol::LaserCube:
      return std::sscanf(line.c_str(), "quillon: %zu frames shown, %llu underruns, %llu violations", &frames, &first,
                         &second) == 3;
  }
  return false;
}

// The text of a file of /proc, empty when it cannot be read.
std::string ProcText(const std::string &path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The child of this process run with `argument` among its arguments.
pid_t ChildWith(const std::string &argument) {
  std::error_code error;
  for (const auto &entry : std::filesystem::directory_iterator("/proc", error)) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) {
      continue;
    }
    // "PID (COMMAND) STATE PPID ...": the command may hold spaces, never a ')'.
    const std::string stat = ProcText(entry.path() / "stat");
    const std::size_t afterCommand = stat.rfind(')');
    if (afterCommand == std::string::npos ||
        std::strtol(stat.c_str() + afterCommand + 4, nullptr, 10) != static_cast<long>(::getpid())) {
      continue;
    }
    // The arguments, each ended by a NUL.
    if (ProcText(entry.path() / "cmdline").find(std::string(1, '\0') + argument + '\0') != std::string::npos) {
      return static_cast<pid_t>(std::stol(name));
    }
  }
  return -1;
}

}  // namespace

const char *ProtocolName(Protocol protocol) {
  switch (protocol) {
    case Protocol::EtherDream:
      return "etherdream";
    case Protocol::Idn:
      return "idn";
    case Protocol::LaserCube:
      return "lasercube";
  }
  return "";
}

DacEmulator::DacEmulator(Protocol protocol, std::string logPath) : protocol_(protocol), logPath_(logPath) {
  // A LaserCube takes three ports side by side, which the emulator finds
  // itself and names as it starts.
  const std::uint16_t port = protocol == Protocol::LaserCube ? 0 : FreePort(protocol);
  if (port == 0 && protocol != Protocol::LaserCube) {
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
  unsigned listening = 0;
  if (line && std::sscanf(line->c_str(), "quillon: %*[^0-9]%u", &listening) == 1 && listening > 0 &&
      listening <= 65535 && (port == 0 || listening == port)) {
    port_ = static_cast<std::uint16_t>(listening);
  } else if (line) {
    std::fprintf(stderr, "%s\n", line->c_str());
  }
}

std::uint64_t DacEmulator::ResidentKb() const {
  const pid_t pid = process_ ? ChildWith(logPath_) : -1;
  if (pid <= 0) {
    return 0;
  }
  const std::string status = ProcText("/proc/" + std::to_string(pid) + "/status");
  const std::size_t at = status.find("\nVmRSS:");
  return at == std::string::npos ? 0 : std::strtoull(status.c_str() + at + 7, nullptr, 10);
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
    unsigned long long first = 0;
    unsigned long long second = 0;
    const bool summary = ReadSummary(protocol_, *line, first, second);
    if (!summary) {
      if (!ending.homed && line->ends_with("so the unit homed the beam")) {
        ending.homed = at;
      }
      std::fprintf(stderr, "%s\n", line->c_str());
      continue;
    }
    counted = true;
    ending.at = at;
    ending.underruns = protocol_ == Protocol::Idn ? 0 : static_cast<std::uint32_t>(first);
    // A LaserCube counts its underruns among its violations.
    ending.refused = static_cast<std::uint32_t>(protocol_ == Protocol::EtherDream ? second
                                                : protocol_ == Protocol::Idn      ? first
                                                                                  : second - std::min(first, second));
  }
  ending.ok = process_->Wait() && counted;
  return ending;
}

}  // namespace qln::bench
