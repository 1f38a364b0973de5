// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <cstdint>
#include <optional>

#include "DLLFunctions.h"
#include "FrameReading.h"

namespace qln::client {

inline constexpr std::int32_t kSlotCount = 5;

// The entry points the viewer calls; without any of them it stays empty.
bool ViewerEntryPointsBound(const DLLFunctions &dll);

// The movie's name; nothing when the slot holds no movie.
std::optional<QString> MovieNameIn(const DLLFunctions &dll, std::int32_t slot);

// "2: show.ild", or "2: empty".
QString SlotLabel(const DLLFunctions &dll, std::int32_t slot);

// The frames of a load that was stopped: up to the last that got points,
// the frames after it never reached. 0 without a movie.
int FramesRead(const DLLFunctions &dll, std::int32_t slot);

render::FrameCalls FrameCallsOf(const DLLFunctions &dll);

}  // namespace qln::client
