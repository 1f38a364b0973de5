// SPDX-License-Identifier: MIT
#pragma once

#include <atomic>

#include "emulator/EmulatorOptions.h"

namespace qln::tool {

// An IDN unit with one laser projector service on this machine: it answers
// scans, service map requests and pings on its UDP port, takes one stream
// at a time, and records each frame it is sent. The exit status of
// `quillon dac-emulator idn`.
int RunIdnEmulator(const EmulatorOptions &options, const std::atomic<bool> &stop);

}  // namespace qln::tool
