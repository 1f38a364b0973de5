// SPDX-License-Identifier: MIT
#include "output/idn/ScanForUnits.h"

#include <algorithm>
#include <array>
#include <new>

#include "common/FailureText.h"
#include "output/idn/HelloHeader.h"

namespace qln::output::idn {

Expected<std::vector<FoundUnit>> ScanForUnits(Datagrams &datagrams, const Endpoint &to, Clock &clock,
                                              Clock::Duration gatherFor) noexcept {
  return ScanForUnits(datagrams, std::span(&to, 1), clock, gatherFor);
}

Expected<std::vector<FoundUnit>> ScanForUnits(Datagrams &datagrams, std::span<const Endpoint> to, Clock &clock,
                                              Clock::Duration gatherFor) noexcept {
  std::array<std::uint8_t, kMaxDatagram> buffer{};
  ByteWriter writer(buffer);
  WritePacketHeader(writer, {.command = Command::ScanRequest});
  const std::span<const std::uint8_t> request = std::span(buffer).first(writer.Position());
  // When nothing went out, the last failure's words stand.
  Status last = Unexpected{Cause::Unreachable};
  bool sentAny = false;
  bool refused = false;
  for (const Endpoint &each : to) {
    last = datagrams.SendTo(each, request);
    if (last) {
      sentAny = true;
    } else {
      refused = true;
    }
  }
  if (!sentAny) {
    if (to.empty()) {
      NoteFailure("no address to send a scan request to");
    }
    return Unexpected{last.error()};
  }
  // A network that refused the request is no failure of the scan.
  if (refused) {
    ClearFailureText();
  }
  const Clock::TimePoint deadline = clock.Now() + gatherFor;
  std::vector<FoundUnit> found;
  while (true) {
    const auto received = datagrams.ReceiveFrom(buffer, deadline);
    if (!received) {
      if (received.error() == Cause::TimedOut) {
        ClearFailureText();
        return found;
      }
      return Unexpected{received.error()};
    }
    ByteReader reader(std::span<const std::uint8_t>(buffer).first(received->length));
    const auto header = ParsePacketHeader(reader);
    const auto unit =
        header && header->command == Command::ScanResponse ? ParseScanResponse(reader) : Unexpected{Cause::Malformed};
    const bool known = std::ranges::any_of(found, [&](const FoundUnit &f) { return f.from == received->from; });
    if (!unit || known) {
      // Answers that keep coming must not hold the gathering past its time.
      if (clock.Now() >= deadline) {
        return found;
      }
      continue;
    }
    try {
      found.push_back({received->from, *unit});
    } catch (const std::bad_alloc &) {
      NoteFailure("no memory for the units found");
      return Unexpected{Cause::OutOfMemory};
    }
  }
}

}  // namespace qln::output::idn
