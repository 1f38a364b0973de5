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
  std::array<std::uint8_t, kMaxDatagram> buffer{};
  ByteWriter writer(buffer);
  WritePacketHeader(writer, {.command = Command::ScanRequest});
  if (const Status sent = datagrams.SendTo(to, std::span(buffer).first(writer.Position())); !sent) {
    return Unexpected{sent.error()};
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
