// SPDX-License-Identifier: MIT
#include "emulator/DacEmulatorCommand.h"

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#endif

#include <atomic>
#include <csignal>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ArgumentReader.h"
#include "CommandUsage.h"
#include "emulator/EtherDreamEmulator.h"
#include "emulator/IdnEmulator.h"
#include "emulator/LaserCubeEmulator.h"

namespace qln::tool {

namespace {

constexpr const char *kUsage =
    "usage: quillon dac-emulator etherdream|idn|lasercube [--port N] [--bind ADDRESS]\n"
    "                            [--broadcast ADDRESS] [--record OUT.ild|OUT.zpm|OUT.csv] [--log OUT.csv]\n"
    "                            [--once]\n"
    "  plays a network DAC's part on this machine (an Ether Dream, an IDN unit, or a LaserCube,\n"
    "  whose --port is its command port, its alive port the one below and its data port the one\n"
    "  above) and, with --record, records what it was sent to show: as a movie (.ild, .zpm: colours\n"
    "  of 8 bits, as those formats hold them; its first 32767 frames, up to 8388608 points) or as\n"
    "  every point with its 16-bit values (.csv, written as they are shown); without --record it\n"
    "  keeps nothing of it. Each mistake of the sender is written to standard error as it happens;\n"
    "  an Ether Dream's host that sends without reading the replies is dropped. A USB DAC is not\n"
    "  emulated: this machine cannot be a USB device. Ctrl-C (or, with --once, the end of its first\n"
    "  stream) ends it and writes the recording\n";

std::atomic<bool> stopped{false};
extern "C" void Stop(int) { stopped = true; }

// A dotted IPv4 address, in host order.
bool ParseAddress(const char *text, std::uint32_t &address) {
  in_addr parsed{};
  if (::inet_pton(AF_INET, text, &parsed) != 1) {
    return false;
  }
  address = ntohl(parsed.s_addr);
  return true;
}

Option Address(std::string_view name, std::uint32_t &address) {
  return {name, true, [name, &address](const char *value) {
            if (!ParseAddress(value, address)) {
              return std::string(name) + " takes a dotted IPv4 address, not " + value;
            }
            return std::string();
          }};
}

Option Path(std::string_view name, std::string &path) {
  return {name, true, [&path](const char *value) {
            path = value;
            return std::string();
          }};
}

}  // namespace

int DacEmulatorCommand(std::span<char *const> arguments) {
  const CommandUsage usage("quillon dac-emulator", kUsage);
  EmulatorOptions options;
  std::int32_t port = -1;
  const Option known[] = {
      WholeNumber("--port", 0, 65535, port), Address("--bind", options.bind), Address("--broadcast", options.broadcast),
      Path("--record", options.record),      Path("--log", options.log),      Flag("--once", options.once)};
  std::vector<const char *> given;
  if (const auto done =
          ReadArguments(arguments, known, {.needed = {"etherdream|idn|lasercube"}, .most = 1}, usage, given)) {
    return *done;
  }
  if (port >= 0) {
    options.port = static_cast<std::uint16_t>(port);
  }
  const std::string protocol = given[0];
  if (protocol != "etherdream" && protocol != "idn" && protocol != "lasercube") {
    return usage.Mistake("cannot emulate " + protocol + ": use etherdream, idn or lasercube");
  }
  std::signal(SIGINT, &Stop);
  std::signal(SIGTERM, &Stop);
  if (protocol == "lasercube") {
    return RunLaserCubeEmulator(options, stopped);
  }
  return protocol == "etherdream" ? RunEtherDreamEmulator(options, stopped) : RunIdnEmulator(options, stopped);
}

}  // namespace qln::tool
