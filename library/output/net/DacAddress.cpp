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
};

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
    NoteFailure("an Ether Dream address takes no options: ?%s", options.c_str());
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
    NoteFailure("not a DAC address (etherdream://HOST[:PORT] or idn://HOST[:PORT]): %s", text.c_str());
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
