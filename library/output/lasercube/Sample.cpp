// SPDX-License-Identifier: MIT
#include "output/lasercube/Sample.h"

#include <algorithm>

#include "common/ByteOrder.h"

namespace qln::output::lasercube {
namespace {

std::uint16_t PositionWord(std::int16_t position) noexcept {
  return static_cast<std::uint16_t>((position + 32768) >> 4);
}

std::int16_t PositionOf(std::uint16_t word) noexcept {
  return static_cast<std::int16_t>((std::min(word, Sample::kMost) << 4) - 32768);
}

std::uint16_t ColourOf(std::uint16_t word) noexcept {
  const std::uint16_t twelve = std::min(word, Sample::kMost);
  return static_cast<std::uint16_t>(twelve << 4 | twelve >> 8);
}

}  // namespace

Sample Sample::From(const OutputPoint &point) noexcept {
  return {.x = PositionWord(point.x),
          .y = PositionWord(point.y),
          .r = static_cast<std::uint16_t>(point.r >> 4),
          .g = static_cast<std::uint16_t>(point.g >> 4),
          .b = static_cast<std::uint16_t>(point.b >> 4)};
}

OutputPoint Sample::Output() const noexcept {
  return {.x = PositionOf(x), .y = PositionOf(y), .r = ColourOf(r), .g = ColourOf(g), .b = ColourOf(b)};
}

bool Sample::WithinTwelveBits() const noexcept { return std::max({x, y, r, g, b}) <= kMost; }

Expected<Sample> Sample::Parse(ByteReader &reader) noexcept {
  const auto bytes = reader.Take(kSize);
  if (bytes.empty()) {
    return Unexpected{Cause::Malformed};
  }
  return Sample{.x = LoadLE16(bytes, 0),
                .y = LoadLE16(bytes, 2),
                .r = LoadLE16(bytes, 4),
                .g = LoadLE16(bytes, 6),
                .b = LoadLE16(bytes, 8)};
}

bool Sample::Write(ByteWriter &writer) const noexcept {
  const auto bytes = writer.Take(kSize);
  if (bytes.empty()) {
    return false;
  }
  StoreLE16(bytes, 0, x);
  StoreLE16(bytes, 2, y);
  StoreLE16(bytes, 4, r);
  StoreLE16(bytes, 6, g);
  StoreLE16(bytes, 8, b);
  return true;
}

}  // namespace qln::output::lasercube
