// SPDX-License-Identifier: MIT
#pragma once

#include <span>
#include <vector>

#include "common/Expected.h"
#include "output/Clock.h"
#include "output/Connection.h"
#include "output/idn/ScanResponse.h"

namespace qln::output::idn {

struct FoundUnit {
  Endpoint from;
  ScanResponse unit;
};

// Sends a scan request to `to` (a unit, or a broadcast address on port
// 7255) and gathers the units that answer for `gatherFor`, each once, in
// the order they answered. Answers that are not scan responses are passed
// over: on a broadcast anything may answer. Fails only when the request
// cannot be sent or a receive fails otherwise than by time.
Expected<std::vector<FoundUnit>> ScanForUnits(Datagrams &datagrams, const Endpoint &to, Clock &clock,
                                              Clock::Duration gatherFor) noexcept;

// As above, with the request sent to each of `to` in turn (the broadcast
// addresses of several networks, say) before the gathering. A request
// that cannot be sent to one of them is passed over; it fails only when
// none could be sent.
Expected<std::vector<FoundUnit>> ScanForUnits(Datagrams &datagrams, std::span<const Endpoint> to, Clock &clock,
                                              Clock::Duration gatherFor) noexcept;

}  // namespace qln::output::idn
