// SPDX-License-Identifier: MIT
#include "output/etherdream/DacStatus.h"

#include "common/ByteOrder.h"

namespace qln::output::etherdream {

Expected<DacStatus> DacStatus::Parse(ByteReader &reader) noexcept {
  const auto bytes = reader.Take(kSize);
  if (bytes.empty() || bytes[1] > static_cast<std::uint8_t>(LightEngineState::EmergencyStop) ||
      bytes[2] > static_cast<std::uint8_t>(PlaybackState::Playing) ||
      bytes[3] > static_cast<std::uint8_t>(Source::AbstractGenerator)) {
    return Unexpected{Cause::Malformed};
  }
  return DacStatus{.protocol = bytes[0],
                   .lightEngine = static_cast<LightEngineState>(bytes[1]),
                   .playback = static_cast<PlaybackState>(bytes[2]),
                   .source = static_cast<Source>(bytes[3]),
                   .lightEngineFlags = LoadLE16(bytes, 4),
                   .playbackFlags = LoadLE16(bytes, 6),
                   .sourceFlags = LoadLE16(bytes, 8),
                   .bufferFullness = LoadLE16(bytes, 10),
                   .pointRate = LoadLE32(bytes, 12),
                   .pointCount = LoadLE32(bytes, 16)};
}

bool DacStatus::Write(ByteWriter &writer) const noexcept {
  const auto bytes = writer.Take(kSize);
  if (bytes.empty()) {
    return false;
  }
  bytes[0] = protocol;
  bytes[1] = static_cast<std::uint8_t>(lightEngine);
  bytes[2] = static_cast<std::uint8_t>(playback);
  bytes[3] = static_cast<std::uint8_t>(source);
  StoreLE16(bytes, 4, lightEngineFlags);
  StoreLE16(bytes, 6, playbackFlags);
  StoreLE16(bytes, 8, sourceFlags);
  StoreLE16(bytes, 10, bufferFullness);
  StoreLE32(bytes, 12, pointRate);
  StoreLE32(bytes, 16, pointCount);
  return true;
}

const char *StateName(PlaybackState playback) noexcept {
  switch (playback) {
    case PlaybackState::Idle:
      return "idle";
    case PlaybackState::Prepared:
      return "prepared";
    case PlaybackState::Playing:
      return "playing";
  }
  return "in no known state";
}

}  // namespace qln::output::etherdream
