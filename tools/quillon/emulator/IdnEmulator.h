// SPDX-License-Identifier: MIT
#pragma once

#include <atomic>

#include "emulator/EmulatorOptions.h"

namespace qln::tool {

// An IDN unit with one laser projector service on this machine, as strict
// as a real one: it answers scans, service map requests and pings on its
// UDP port, takes one stream at a time as frames or as a wave, ends a
// session whose sender has been silent for a second, and records each
// frame it is sent (a wave's samples in frames of 1/30 s of output). Each
// mistake of the sender (frames of one sample, chunks that take no time or
// too little, a configuration without colours, sequence gaps, timestamps
// that go backwards, a sender gone silent) is written to standard error as
// it happens, with its time, and counted in the summary at the end. The
// exit status of `quillon dac-emulator idn`.
int RunIdnEmulator(const EmulatorOptions &options, const std::atomic<bool> &stop);

}  // namespace qln::tool
