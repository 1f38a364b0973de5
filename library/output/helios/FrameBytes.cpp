// SPDX-License-Identifier: MIT
#include "output/helios/FrameBytes.h"

#include <new>

#include "common/ByteOrder.h"

namespace qln::output::helios {

HeliosPoint ToHeliosPoint(const OutputPoint &point) noexcept {
  const auto position = [](std::int16_t value) noexcept {
    return static_cast<std::uint16_t>((static_cast<std::uint16_t>(value) ^ 0x8000u) >> 4);
  };
  const auto colour = [](std::uint16_t value) noexcept { return static_cast<std::uint8_t>(value >> 8); };
  return {.x = position(point.x),
          .y = position(point.y),
          .r = colour(point.r),
          .g = colour(point.g),
          .b = colour(point.b),
          .i = colour(point.intensity)};
}

Status FrameBytes::Reserve() noexcept {
  try {
    bytes_.reserve(std::size_t{kMostFramePoints} * kPointBytes + kTrailerBytes);
  } catch (const std::bad_alloc &) {
    return Unexpected{Cause::OutOfMemory};
  }
  return {};
}

void FrameBytes::Append(const HeliosPoint &point) noexcept {
  const std::size_t at = bytes_.size();
  bytes_.resize(at + kPointBytes);  // within the room reserved: no allocation
  bytes_[at] = static_cast<std::uint8_t>(point.x >> 4);
  bytes_[at + 1] = static_cast<std::uint8_t>(((point.x & 0x0Fu) << 4) | (point.y >> 8));
  bytes_[at + 2] = static_cast<std::uint8_t>(point.y & 0xFFu);
  bytes_[at + 3] = point.r;
  bytes_[at + 4] = point.g;
  bytes_[at + 5] = point.b;
  bytes_[at + 6] = point.i;
}

std::span<const std::uint8_t> FrameBytes::Finish(std::uint16_t pointsPerSecond, std::uint8_t flags) noexcept {
  const std::uint16_t count = static_cast<std::uint16_t>(Points());
  const std::size_t at = bytes_.size();
  bytes_.resize(at + kTrailerBytes);
  const std::span<std::uint8_t> trailer = std::span<std::uint8_t>(bytes_).subspan(at);
  StoreLE16(trailer, 0, pointsPerSecond);
  StoreLE16(trailer, 2, count);
  trailer[4] = flags;
  return bytes_;
}

std::optional<ParsedFrame> ParseFrame(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < kTrailerBytes) {
    return std::nullopt;
  }
  const std::span<const std::uint8_t> trailer = bytes.last(kTrailerBytes);
  const std::size_t count = LoadLE16(trailer, 2);
  if (count * kPointBytes != bytes.size() - kTrailerBytes) {
    return std::nullopt;
  }
  ParsedFrame frame{.points = {}, .pointsPerSecond = LoadLE16(trailer, 0), .flags = trailer[4]};
  frame.points.reserve(count);
  for (std::size_t at = 0; at < count * kPointBytes; at += kPointBytes) {
    const std::span<const std::uint8_t> point = bytes.subspan(at, kPointBytes);
    frame.points.push_back({.x = static_cast<std::uint16_t>((point[0] << 4) | (point[1] >> 4)),
                            .y = static_cast<std::uint16_t>(((point[1] & 0x0F) << 8) | point[2]),
                            .r = point[3],
                            .g = point[4],
                            .b = point[5],
                            .i = point[6]});
  }
  return frame;
}

}  // namespace qln::output::helios
