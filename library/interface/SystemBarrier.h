// SPDX-License-Identifier: MIT
#pragma once

namespace qln {

// A full memory barrier run on every thread of the process, each at some
// point of what it is doing, before the call returns: what lets readers go
// without barriers of their own (TableLock.h). False where the system has
// none to offer, and then the call does nothing.
bool SystemBarrierAvailable() noexcept;
void SystemBarrier() noexcept;

}  // namespace qln
