// SPDX-License-Identifier: MIT
#include "output/lasercube/ScanForLaserCubes.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <new>

#include "common/FailureText.h"
#include "output/lasercube/CommandBytes.h"
#include "output/lasercube/FullInfo.h"

namespace qln::output::lasercube {
namespace {

// "MODEL SERIAL", the serial as the maker writes it, in pairs of hex digits.
std::string NameOf(const FullInfo &info) {
  std::array<char, 18> serial{};
  std::snprintf(serial.data(), serial.size(), "%02x:%02x:%02x:%02x:%02x:%02x", unsigned{info.serial[0]},
                unsigned{info.serial[1]}, unsigned{info.serial[2]}, unsigned{info.serial[3]}, unsigned{info.serial[4]},
                unsigned{info.serial[5]});
  const std::string_view model = info.ModelName().empty() ? std::string_view("LaserCube") : info.ModelName();
  return std::string(model) + " " + serial.data();
}

}  // namespace

Expected<std::vector<FoundLaserCube>> ScanForLaserCubes(Datagrams &socket, std::span<const Endpoint> targets,
                                                        Clock &clock, Clock::Duration wait) noexcept {
  const std::array<std::uint8_t, 1> request{command::kGetFullInfo};
  // When nothing went out, the last failure's words stand.
  Status last = Unexpected{Cause::Unreachable};
  bool sentAny = false;
  bool refused = false;
  for (const Endpoint &each : targets) {
    last = socket.SendTo(each, request);
    if (last) {
      sentAny = true;
    } else {
      refused = true;
    }
  }
  if (!sentAny) {
    if (targets.empty()) {
      NoteFailure("no address to send an info request to");
    }
    return Unexpected{last.error()};
  }
  // A network that refused the request is no failure of the scan.
  if (refused) {
    ClearFailureText();
  }
  const Clock::TimePoint deadline = clock.Now() + wait;
  std::array<std::uint8_t, FullInfo::kSize + 64> buffer{};
  std::vector<FoundLaserCube> found;
  while (true) {
    const auto received = socket.ReceiveFrom(buffer, deadline);
    if (!received) {
      if (received.error() == Cause::TimedOut) {
        ClearFailureText();
        return found;
      }
      return Unexpected{received.error()};
    }
    ByteReader reader(std::span<const std::uint8_t>(buffer).first(std::min(received->length, buffer.size())));
    const Expected<FullInfo> info = FullInfo::Parse(reader);
    const bool known =
        std::ranges::any_of(found, [&](const FoundLaserCube &f) { return f.commandPort == received->from; });
    if (!info || known) {
      // Answers that keep coming must not hold the gathering past its time.
      if (clock.Now() >= deadline) {
        return found;
      }
      continue;
    }
    try {
      found.push_back({.commandPort = received->from,
                       .name = NameOf(*info),
                       .maxRate = info->maxRate,
                       .bufferSize = info->bufferSize});
    } catch (const std::bad_alloc &) {
      NoteFailure("no memory for the LaserCubes found");
      return Unexpected{Cause::OutOfMemory};
    }
  }
}

}  // namespace qln::output::lasercube
