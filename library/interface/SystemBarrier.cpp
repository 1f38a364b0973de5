// SPDX-License-Identifier: MIT
#include "interface/SystemBarrier.h"

#if defined(__linux__)
#include <linux/membarrier.h>
#include <sys/syscall.h>
#include <unistd.h>
#elif defined(_WIN32)
#include <windows.h>
#endif

namespace qln {

#if defined(__linux__)

namespace {

long Membarrier(int command) noexcept { return syscall(SYS_membarrier, command, 0, 0); }

}  // namespace

// The expedited barrier interrupts only the processors that run a thread of
// this process, and must be asked for once before it is used; a kernel
// without it (before 4.14) or a sandbox that forbids it refuses.
bool SystemBarrierAvailable() noexcept {
  static const bool available = Membarrier(MEMBARRIER_CMD_REGISTER_PRIVATE_EXPEDITED) == 0;
  return available;
}

void SystemBarrier() noexcept {
  if (SystemBarrierAvailable()) {
    Membarrier(MEMBARRIER_CMD_PRIVATE_EXPEDITED);
  }
}

#elif defined(_WIN32)

bool SystemBarrierAvailable() noexcept { return true; }

void SystemBarrier() noexcept { FlushProcessWriteBuffers(); }

#else

bool SystemBarrierAvailable() noexcept { return false; }

void SystemBarrier() noexcept {}

#endif

}  // namespace qln
