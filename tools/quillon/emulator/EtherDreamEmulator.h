// SPDX-License-Identifier: MIT
#pragma once

#include <atomic>

#include "emulator/EmulatorOptions.h"

namespace qln::tool {

// An Ether Dream on this machine: it says where it is once a second, takes
// one host at a time on its TCP port, shows the points it is sent by the
// clock, and records them; each mistake of its host is written to standard
// error as it happens. The exit status of `quillon dac-emulator`.
int RunEtherDreamEmulator(const EmulatorOptions &options, const std::atomic<bool> &stop);

}  // namespace qln::tool
