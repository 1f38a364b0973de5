// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "common/Expected.h"
#include "output/OutputPoint.h"
#include "output/helios/HeliosProtocol.h"

// A frame on the bulk endpoint: its points, 7 bytes each (X and Y in 12
// bits each, packed most significant first into 3 bytes, then red, green,
// blue and intensity in 8 bits), then the rate (2 bytes, least significant
// first), the count of points (likewise) and a byte of flags.
namespace qln::output::helios {

inline constexpr std::size_t kPointBytes = 7;
inline constexpr std::size_t kTrailerBytes = 5;

// The frame is played once; without it the firmware plays it again and
// again until the next one comes, lit, should the host die.
inline constexpr std::uint8_t kPlayOnce = 1u << 1;

// A point as the firmware takes it: X and Y from 0 to 4095, 2048 the centre.
struct HeliosPoint {
  std::uint16_t x = 0;
  std::uint16_t y = 0;
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;
  std::uint8_t i = 0;
  bool IsDark() const noexcept { return r == 0 && g == 0 && b == 0; }
  bool operator==(const HeliosPoint &) const = default;
};

// The signed 16-bit position moved to 0..65535 and cut to its top 12 bits;
// each colour cut to its top 8.
HeliosPoint ToHeliosPoint(const OutputPoint &point) noexcept;

// The frames a device is sent end with a USB packet shorter than the
// endpoint's 64 bytes, or the firmware waits for more: it would take the
// next frame's bytes as the rest of this one and drop both.
inline constexpr bool EndsInShortPacket(std::uint32_t points) noexcept {
  return (points * kPointBytes + kTrailerBytes) % 64 != 0;
}

// The bytes of one frame, built point by point.
class FrameBytes {
 public:
  // The room for the longest frame, taken once.
  Status Reserve() noexcept;
  void Clear() noexcept { bytes_.clear(); }
  std::uint32_t Points() const noexcept { return static_cast<std::uint32_t>(bytes_.size() / kPointBytes); }
  // At most kMostFramePoints, in the room reserved.
  void Append(const HeliosPoint &point) noexcept;
  // The whole frame, its trailer after the points; nothing more may be
  // appended until it is cleared.
  std::span<const std::uint8_t> Finish(std::uint16_t pointsPerSecond, std::uint8_t flags) noexcept;

 private:
  std::vector<std::uint8_t> bytes_;
};

// A frame read back as the firmware reads it: the trailer from the end, and
// a count of points that must agree with the bytes before it.
struct ParsedFrame {
  std::vector<HeliosPoint> points;
  std::uint16_t pointsPerSecond = 0;
  std::uint8_t flags = 0;
};
std::optional<ParsedFrame> ParseFrame(std::span<const std::uint8_t> bytes);

}  // namespace qln::output::helios
