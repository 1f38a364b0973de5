// SPDX-License-Identifier: MIT
#include "output/net/DacAddress.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#ifndef _WIN32
#include <netdb.h>
#endif

#include "common/FailureText.h"
#include "output/lasercube/Ports.h"
#include "output/net/SocketSystem.h"

namespace qln::output::net {
namespace {

struct Scheme {
  const char *prefix;
  DacProtocol protocol;
  std::uint16_t port;
};

constexpr Scheme kSchemes[] = {
    {"etherdream://", DacProtocol::EtherDream, kEtherDreamPort},
    {"idn://", DacProtocol::Idn, kIdnPort},
    {"lasercube://", DacProtocol::LaserCube, lasercube::kCommandPort},
};

constexpr const char *kHeliosScheme = "helios://";

// What follows "helios://": nothing (the first), a number (the N-th) or a
// name as the DAC reports it.
Expected<DacAddress> ParseHelios(const std::string &rest) {
  DacAddress parsed{DacProtocol::Helios, {}};
  if (rest.empty()) {
    return parsed;
  }
  if (rest.find_first_not_of("0123456789") == std::string::npos) {
    char *end = nullptr;
    const unsigned long index = std::strtoul(rest.c_str(), &end, 10);
    if (rest.size() > 9 || *end != '\0') {
      NoteFailure("not a Helios DAC's number: %s", rest.c_str());
      return Unexpected{Cause::Unreachable};
    }
    parsed.helios.index = static_cast<std::uint32_t>(index);
    return parsed;
  }
  parsed.helios.name = rest;
  return parsed;
}

Expected<std::uint32_t> Resolve(const std::string &host) noexcept {
  if (!StartSockets()) {
    return Unexpected{Cause::Unreachable};
  }
  addrinfo wanted{};
  wanted.ai_family = AF_INET;
  addrinfo *found = nullptr;
  if (::getaddrinfo(host.c_str(), nullptr, &wanted, &found) != 0 || found == nullptr) {
    NoteFailure("no such host: %s", host.c_str());
    return Unexpected{Cause::Unreachable};
  }
  sockaddr_in address{};
  std::memcpy(&address, found->ai_addr, sizeof address);
  ::freeaddrinfo(found);
  return ntohl(address.sin_addr.s_addr);
}

// The options after the "?" of an address: an IDN address takes its mode.
Status ParseOptions(const std::string &options, DacProtocol protocol, DacAddress &into) {
  if (protocol != DacProtocol::Idn) {
    NoteFailure("%s address takes no options: ?%s",
                protocol == DacProtocol::EtherDream ? "an Ether Dream" : "a LaserCube", options.c_str());
    return Unexpected{Cause::Unreachable};
  }
  if (options == "mode=frame") {
    into.idnMode = idn::StreamMode::Frames;
  } else if (options == "mode=wave") {
    into.idnMode = idn::StreamMode::Wave;
  } else if (options.rfind("mode=", 0) == 0) {
    NoteFailure("not an IDN mode (frame or wave): %s", options.substr(5).c_str());
    return Unexpected{Cause::Unreachable};
  } else {
    NoteFailure("not an option of an IDN address (mode=frame or mode=wave): %s", options.c_str());
    return Unexpected{Cause::Unreachable};
  }
  return {};
}

}  // namespace

Expected<DacAddress> ParseDacAddress(const char *url) noexcept {
  try {
    const std::string text = url != nullptr ? url : "";
    if (text.rfind(kHeliosScheme, 0) == 0) {
      return ParseHelios(text.substr(std::strlen(kHeliosScheme)));
    }
    for (const Scheme &scheme : kSchemes) {
      if (text.rfind(scheme.prefix, 0) != 0) {
        continue;
      }
      std::string host = text.substr(std::strlen(scheme.prefix));
      DacAddress parsed{scheme.protocol, {0, scheme.port}};
      if (const std::size_t question = host.find('?'); question != std::string::npos) {
        if (const Status options = ParseOptions(host.substr(question + 1), scheme.protocol, parsed); !options) {
          return Unexpected{options.error()};
        }
        host.resize(question);
      }
      if (const std::size_t colon = host.rfind(':'); colon != std::string::npos) {
        const std::string digits = host.substr(colon + 1);
        char *end = nullptr;
        const unsigned long value = std::strtoul(digits.c_str(), &end, 10);
        if (digits.empty() || *end != '\0' || value == 0 || value > 65535) {
          NoteFailure("not a port: %s", digits.c_str());
          return Unexpected{Cause::Unreachable};
        }
        parsed.endpoint.port = static_cast<std::uint16_t>(value);
        host.resize(colon);
      }
      if (host.empty()) {
        NoteFailure("no host in %s", text.c_str());
        return Unexpected{Cause::Unreachable};
      }
      const Expected<std::uint32_t> address = Resolve(host);
      if (!address) {
        return Unexpected{address.error()};
      }
      parsed.endpoint.address = *address;
      return parsed;
    }
    NoteFailure(
        "not a DAC address (etherdream://HOST[:PORT], idn://HOST[:PORT], lasercube://HOST[:PORT] or "
        "helios://[N|NAME]): %s",
        text.c_str());
    return Unexpected{Cause::Unreachable};
  } catch (...) {
    NoteFailure("out of memory");
    return Unexpected{Cause::OutOfMemory};
  }
}

DottedAddress Dotted(std::uint32_t address) noexcept {
  DottedAddress dotted{};
  std::snprintf(dotted.text, sizeof dotted.text, "%u.%u.%u.%u", address >> 24, (address >> 16) & 0xFFu,
                (address >> 8) & 0xFFu, address & 0xFFu);
  return dotted;
}

}  // namespace qln::output::net
