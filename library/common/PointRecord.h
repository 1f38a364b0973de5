// SPDX-License-Identifier: MIT
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

namespace qln {

// A point as every movie hands it out, whatever its format: coordinates,
// blanking 255 (beam off) or 0, its colour as red, green and blue, and its
// frame number cut to 16 bits; frameNr -1, all else 0, for no point. Laid
// out as the 12-byte record the library returns, so that the interface
// hands it on as it is.
struct PointRecord {
  std::int16_t x;
  std::int16_t y;
  std::int16_t z;
  std::uint8_t blanking;
  std::uint8_t r;
  std::uint8_t g;
  std::uint8_t b;
  std::int16_t frameNr;
};

namespace record {

inline constexpr std::uint8_t kBlanked = 255;
inline constexpr std::int16_t kNoFrame = -1;

// A record as the two words it travels in from the movie that made it to
// the caller, in registers: its first eight bytes and its last four. Handed
// on as a record of eight fields, GCC takes it apart into those fields
// wherever two paths meet, and builds it again in memory, where reading it
// back as two words stalls every call.
struct Words {
  std::uint64_t low;
  std::uint32_t high;
};

inline Words WordsOf(const PointRecord &record) noexcept {
  Words words;
  std::memcpy(&words.low, &record, sizeof words.low);
  std::memcpy(&words.high, &record.g, sizeof words.high);
  return words;
}

inline PointRecord FromWords(Words words) noexcept {
  PointRecord record;
  std::memcpy(&record, &words.low, sizeof words.low);
  std::memcpy(&record.g, &words.high, sizeof words.high);
  return record;
}

// The record put together in two integers, as the fields' bytes lie in it.
inline Words MakeWords(std::int16_t x, std::int16_t y, std::int16_t z, std::uint8_t blanking, std::uint8_t r,
                       std::uint8_t g, std::uint8_t b, std::int16_t frameNr) noexcept {
  if constexpr (std::endian::native == std::endian::little) {
    return {std::uint64_t{static_cast<std::uint16_t>(x)} | std::uint64_t{static_cast<std::uint16_t>(y)} << 16 |
                std::uint64_t{static_cast<std::uint16_t>(z)} << 32 | std::uint64_t{blanking} << 48 |
                std::uint64_t{r} << 56,
            std::uint32_t{g} | std::uint32_t{b} << 8 | std::uint32_t{static_cast<std::uint16_t>(frameNr)} << 16};
  } else {
    return WordsOf({x, y, z, blanking, r, g, b, frameNr});
  }
}

inline PointRecord Make(std::int16_t x, std::int16_t y, std::int16_t z, std::uint8_t blanking, std::uint8_t r,
                        std::uint8_t g, std::uint8_t b, std::int16_t frameNr) noexcept {
  return FromWords(MakeWords(x, y, z, blanking, r, g, b, frameNr));
}

inline PointRecord None() noexcept { return Make(0, 0, 0, 0, 0, 0, 0, kNoFrame); }

}  // namespace record
}  // namespace qln
