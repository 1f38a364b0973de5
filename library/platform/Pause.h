// SPDX-License-Identifier: MIT
#pragma once

namespace qln::platform {

// Blocks the calling thread for 100 milliseconds (the reading priority's pause).
void PauseReading() noexcept;

// Replaces the pause, so tests can count pauses without waiting; null
// restores the real one.
using PauseFunction = void (*)(void *context);
void SetPauseFunction(PauseFunction pause, void *context) noexcept;

}  // namespace qln::platform
