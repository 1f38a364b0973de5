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

// The record put together in two integers and copied out whole. Filled
// field by field, the compiler stores the fields one by one and loads them
// back as the two registers the record is returned in, a stall on every call.
inline PointRecord Make(std::int16_t x, std::int16_t y, std::int16_t z, std::uint8_t blanking, std::uint8_t r,
                        std::uint8_t g, std::uint8_t b, std::int16_t frameNr) noexcept {
  if constexpr (std::endian::native == std::endian::little) {
    const std::uint64_t low =
        std::uint64_t{static_cast<std::uint16_t>(x)} | std::uint64_t{static_cast<std::uint16_t>(y)} << 16 |
        std::uint64_t{static_cast<std::uint16_t>(z)} << 32 | std::uint64_t{blanking} << 48 | std::uint64_t{r} << 56;
    const std::uint32_t high =
        std::uint32_t{g} | std::uint32_t{b} << 8 | std::uint32_t{static_cast<std::uint16_t>(frameNr)} << 16;
    PointRecord made;
    std::memcpy(&made, &low, sizeof low);
    std::memcpy(&made.g, &high, sizeof high);
    return made;
  } else {
    return {x, y, z, blanking, r, g, b, frameNr};
  }
}

inline PointRecord None() noexcept { return Make(0, 0, 0, 0, 0, 0, 0, kNoFrame); }

}  // namespace record
}  // namespace qln
