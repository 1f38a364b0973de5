// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/ByteCursor.h"
#include "common/Expected.h"

namespace qln::output::etherdream {

// Warmup and cooldown are named by the protocol but no DAC enters them yet.
enum class LightEngineState : std::uint8_t { Ready = 0, Warmup = 1, Cooldown = 2, EmergencyStop = 3 };
enum class PlaybackState : std::uint8_t { Idle = 0, Prepared = 1, Playing = 2 };
enum class Source : std::uint8_t { Network = 0, SdCard = 1, AbstractGenerator = 2 };

// Light engine flags: why the light engine is in emergency stop.
inline constexpr std::uint16_t kStoppedByCommand = 1u << 0;  // an emergency stop or an unknown command

// Playback flags, kept until the next prepare so that a host learns how
// the last stream ended.
inline constexpr std::uint16_t kShutterOpen = 1u << 0;
inline constexpr std::uint16_t kEndedInUnderflow = 1u << 1;
inline constexpr std::uint16_t kEndedInEmergencyStop = 1u << 2;

// "idle", "prepared" or "playing", for words.
const char *StateName(PlaybackState playback) noexcept;

// What the DAC tells of itself in every reply and broadcast.
struct DacStatus {
  static constexpr std::size_t kSize = 20;

  std::uint8_t protocol = 0;
  LightEngineState lightEngine = LightEngineState::Ready;
  PlaybackState playback = PlaybackState::Idle;
  Source source = Source::Network;
  std::uint16_t lightEngineFlags = 0;
  std::uint16_t playbackFlags = 0;
  std::uint16_t sourceFlags = 0;
  // Points in the DAC's buffer.
  std::uint16_t bufferFullness = 0;
  // The rate it plays at, or last played at when idle.
  std::uint32_t pointRate = 0;
  // Points shown since the stream began.
  std::uint32_t pointCount = 0;

  // Malformed when fewer than kSize bytes remain or a state is none the
  // protocol has.
  static Expected<DacStatus> Parse(ByteReader &reader) noexcept;
  // False, with nothing written, when the writer has no room for it.
  [[nodiscard]] bool Write(ByteWriter &writer) const noexcept;

  bool operator==(const DacStatus &) const = default;
};

}  // namespace qln::output::etherdream
