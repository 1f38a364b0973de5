// SPDX-License-Identifier: MIT
#pragma once

#include <atomic>

#include "emulator/EmulatorOptions.h"

namespace qln::tool {

// A LaserCube on this machine, as strict as the protocol lets one be: its
// command port (--port, 45457 unless told) with its alive port just below
// and its data port just above; it answers the alive and info requests,
// takes one sender's stream at a time, shows the samples it is sent by the
// clock at its rate (30 000 a second at the most) from a buffer of 6 000,
// answers each sample packet with its free buffer when asked to, and
// records what it showed with the output on. Each mistake of the sender is
// written to standard error as it happens, with its time; a sender silent
// for a second has ended its stream. The exit status of `quillon
// dac-emulator lasercube`.
int RunLaserCubeEmulator(const EmulatorOptions &options, const std::atomic<bool> &stop);

}  // namespace qln::tool
