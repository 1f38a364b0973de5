// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace qln::output::helios {

// Which Helios DAC a play goes to: the first found when neither is set,
// the `index`-th found (from 0), or the one that reports `name`; given
// both, the `index`-th, which must report `name`.
struct HeliosTarget {
  std::optional<std::uint32_t> index;
  std::string name;
};

// A Helios DAC plugged in: its number, in the order of the USB bus and
// ports it hangs from, and the name and firmware version it reports. One
// that cannot be opened (for want of permission, or in use by another
// program or player) has an empty name and firmware 0; a play to it says
// why.
struct FoundHelios {
  std::uint32_t index = 0;
  std::string name;
  std::uint32_t firmware = 0;
};

}  // namespace qln::output::helios
