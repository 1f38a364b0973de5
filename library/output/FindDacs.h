// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <vector>

#include "common/Expected.h"
#include "output/net/DacAddress.h"

namespace qln::output {

// The DACs that make themselves known within `wait`: Ether Dreams by the
// status they broadcast every second, IDN units by their answers to a
// scan sent to the broadcast address. Each once, in the order heard.
Expected<std::vector<net::DacAddress>> FindDacs(std::chrono::milliseconds wait) noexcept;

}  // namespace qln::output
