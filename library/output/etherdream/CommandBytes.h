// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

// The byte each command to the DAC opens with.
namespace qln::output::etherdream::command {

inline constexpr std::uint8_t kPrepare = 'p';
inline constexpr std::uint8_t kBegin = 'b';
inline constexpr std::uint8_t kQueueRate = 'q';
inline constexpr std::uint8_t kData = 'd';
inline constexpr std::uint8_t kStop = 's';
// Either byte stops the light engine, so that a host can send whichever
// its line protocol lets through.
inline constexpr std::uint8_t kEmergencyStop = 0x00;
inline constexpr std::uint8_t kEmergencyStopAlt = 0xFF;
inline constexpr std::uint8_t kClearEmergencyStop = 'c';
inline constexpr std::uint8_t kPing = '?';

}  // namespace qln::output::etherdream::command
