// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>

#include "output/etherdream/DacReply.h"
#include "output/etherdream/DacStatus.h"

namespace qln::output::etherdream {

// What happens to a DAC: each command, told apart by what the DAC's buffers
// make of it, and its playback running dry.
enum class DacEvent : std::uint8_t {
  Prepare,
  BeginWithPoints,
  BeginWithoutPoints,
  RateOutOfRange,  // a begin or queued rate of 0, or above the DAC's most
  PointsFit,
  TooManyPoints,
  RateFits,
  RateQueueFull,
  Stop,
  EmergencyStop,
  ClearEmergencyStop,
  Ping,
  UnknownCommand,
  BufferRanDry,
};

enum class DacAction : std::uint8_t {
  None,
  Prepare,  // empties the buffers, counts from 0 and forgets how the last stream ended
  Begin,    // starts showing at the begin command's rate
  StorePoints,
  QueueRate,
  Stop,           // empties the buffers
  EmergencyStop,  // empties the buffers and says why the stream ended
  ClearEmergencyStop,
  Underflow,  // says why the stream ended, and counts it
};

struct DacTransition {
  // Nothing for an event that is no command.
  std::optional<Response> reply;
  DacAction action = DacAction::None;
  LightEngineState lightEngine = LightEngineState::Ready;
  PlaybackState playback = PlaybackState::Idle;
};

// The DAC's light engine and playback state machines, from the rows of
// DacStateTable.cpp; the source stays the network throughout.
DacTransition Transition(LightEngineState lightEngine, PlaybackState playback, DacEvent event) noexcept;

}  // namespace qln::output::etherdream
