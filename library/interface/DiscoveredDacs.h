// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

#include "common/Expected.h"

namespace qln {

// Finds the DACs on the network for `milliseconds` and keeps their
// addresses, as URLs, for the calling thread: how many.
Expected<std::int32_t> FindDacs(std::int32_t milliseconds) noexcept;

// As FindDacs, through `address` alone, in the way `how` says (one of
// QLN_FIND_ON_INTERFACE, QLN_FIND_AT_ADDRESS).
Expected<std::int32_t> FindDacsAt(const char *address, std::int32_t how, std::int32_t milliseconds) noexcept;

// The URL of the calling thread's found DAC `index`, or null; it lives until
// that thread finds DACs again.
const char *FoundDac(std::int32_t index) noexcept;
// Its name as the DAC gives it, likewise.
const char *FoundDacName(std::int32_t index) noexcept;

}  // namespace qln
