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
#include <cstdio>
#include <cstdlib>
#include <string>

#include "CommandUsage.h"
#include "emulator/EtherDreamEmulator.h"
#include "emulator/IdnEmulator.h"
#include "emulator/LaserCubeEmulator.h"

namespace qln::tool {

extern const char kDacEmulatorUsage[] =
    "usage: quillon dac-emulator etherdream|idn|lasercube [--port N] [--bind ADDRESS]\n"
    "                            [--broadcast ADDRESS] [--record OUT.ild|OUT.zpm|OUT.csv] [--log OUT.csv]\n"
    "                            [--once]\n"
    "  plays a network DAC's part on this machine (an Ether Dream, an IDN unit, or a LaserCube,\n"
    "  whose --port is its command port, its alive port the one below and its data port the one\n"
    "  above) and records what it was sent to show: as a movie (.ild, .zpm: colours of 8 bits, as\n"
    "  those formats hold them) or as every point with its 16-bit values (.csv); each mistake of\n"
    "  the sender is written to standard error as it happens. A USB DAC is not emulated: this\n"
    "  machine cannot be a USB device. Ctrl-C (or, with --once, the end of its first stream) ends\n"
    "  it and writes the recording\n";

namespace {

std::atomic<bool> stopped{false};
extern "C" void Stop(int) { stopped = true; }

// A dotted IPv4 address, in host order.
bool ParseAddress(const std::string &text, std::uint32_t &address) {
  in_addr parsed{};
  if (::inet_pton(AF_INET, text.c_str(), &parsed) != 1) {
    return false;
  }
  address = ntohl(parsed.s_addr);
  return true;
}

bool ParseOptions(int count, char **arguments, EmulatorOptions &options) {
  for (int i = 1; i < count; ++i) {
    const std::string option = arguments[i];
    if (option == "--once") {
      options.once = true;
      continue;
    }
    if (i + 1 >= count) {
      return false;
    }
    const std::string value = arguments[++i];
    if (option == "--port") {
      char *end = nullptr;
      const unsigned long port = std::strtoul(value.c_str(), &end, 10);
      if (value.empty() || *end != '\0' || port > 65535) {
        return false;
      }
      options.port = static_cast<std::uint16_t>(port);
    } else if (option == "--broadcast") {
      if (!ParseAddress(value, options.broadcast)) {
        return false;
      }
    } else if (option == "--bind") {
      if (!ParseAddress(value, options.bind)) {
        return false;
      }
    } else if (option == "--record") {
      options.record = value;
    } else if (option == "--log") {
      options.log = value;
    } else {
      return false;
    }
  }
  return true;
}

}  // namespace

int DacEmulatorCommand(int count, char **arguments) {
  EmulatorOptions options;
  if (count < 1 || !ParseOptions(count, arguments, options)) {
    return UsageError(kDacEmulatorUsage);
  }
  const std::string protocol = arguments[0];
  if (protocol != "etherdream" && protocol != "idn" && protocol != "lasercube") {
    return UsageError(kDacEmulatorUsage);
  }
  std::signal(SIGINT, &Stop);
  std::signal(SIGTERM, &Stop);
  if (protocol == "lasercube") {
    return RunLaserCubeEmulator(options, stopped);
  }
  return protocol == "etherdream" ? RunEtherDreamEmulator(options, stopped) : RunIdnEmulator(options, stopped);
}

}  // namespace qln::tool
