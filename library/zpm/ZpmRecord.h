// SPDX-License-Identifier: MIT
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

#include "common/ByteOrder.h"
#include "common/PointRecord.h"

// The three ZPM records (movie header, frame header, point) as the reader,
// the writer and the view share them.
namespace qln::zpm {

inline constexpr std::size_t kMovieHeaderSize = 154;
// What every ZPM file begins with.
inline constexpr std::uint8_t kMovieMagic[] = {'M', 'C'};
inline constexpr std::size_t kMovieCountOffset = 2;
inline constexpr std::size_t kMovieNameOffset = 4;

inline constexpr std::size_t kFrameHeaderSize = 88;
inline constexpr std::size_t kFrameCountOffset = 2;
inline constexpr std::size_t kFrameWord1Offset = 4;
inline constexpr std::size_t kFrameWord2Offset = 6;
inline constexpr std::size_t kFrameNameOffset = 8;

inline constexpr std::size_t kPointSize = 10;
inline constexpr std::uint8_t kBlankedFlag = 0x01;

inline constexpr const char *kDefaultMovieName = "Movie name is empty";
inline constexpr const char *kDefaultFrameName = "Frame name is empty";

inline bool HasMagic(std::span<const std::uint8_t> record, char first, char second) noexcept {
  return record[0] == static_cast<std::uint8_t>(first) && record[1] == static_cast<std::uint8_t>(second);
}

inline void PutMagic(std::span<std::uint8_t> record, char first, char second) noexcept {
  record[0] = static_cast<std::uint8_t>(first);
  record[1] = static_cast<std::uint8_t>(second);
}

// Frame and point numbers keep only their low 16 bits, like the counts of
// the file; a negative result names no element.
inline std::int16_t Low16(std::int32_t index) noexcept { return static_cast<std::int16_t>(index); }

// The point one whole record holds, as the library hands it out, in the
// two words it travels in. Every point served is made here, from two loads
// of the record: on little-endian machines the file's X, Y and Z already
// lie where the served record has them.
[[gnu::always_inline]] inline record::Words PointWords(const std::uint8_t *record, std::int16_t frame) noexcept {
  const std::uint64_t head = LoadLE64({record, kPointSize}, 0);          // X, Y, Z, R, G
  const std::uint32_t tail = record[8] | std::uint32_t{record[9]} << 8;  // B, flags
  const auto blanking = static_cast<std::uint8_t>(0u - (tail >> 8 & kBlankedFlag));
  if constexpr (std::endian::native == std::endian::little) {
    return {(head & 0xFFFF'FFFF'FFFFu) | std::uint64_t{blanking} << 48 | (head << 8 & 0xFF00'0000'0000'0000u),
            static_cast<std::uint32_t>(head >> 56) | (tail & 0xFFu) << 8 |
                std::uint32_t{static_cast<std::uint16_t>(frame)} << 16};
  } else {
    return record::MakeWords(static_cast<std::int16_t>(head), static_cast<std::int16_t>(head >> 16),
                             static_cast<std::int16_t>(head >> 32), blanking, static_cast<std::uint8_t>(head >> 48),
                             static_cast<std::uint8_t>(head >> 56), record[8], frame);
  }
}

inline PointRecord PointOf(const std::uint8_t *record, std::int16_t frame) noexcept {
  return record::FromWords(PointWords(record, frame));
}

// The record of a point; only bit 0 of the flags is written. On
// little-endian machines the served record's first eight bytes are X, Y, Z,
// the blanking and red, so the record is one 8-byte store of them moved
// and two bytes: a copy writes every point it makes here.
[[gnu::always_inline]] inline void PutPoint(std::uint8_t *record, const PointRecord &point) noexcept {
  if constexpr (std::endian::native == std::endian::little) {
    const record::Words words = record::WordsOf(point);
    const std::uint64_t head =
        (words.low & 0xFFFF'FFFF'FFFFu) | (words.low >> 56) << 48 | std::uint64_t{words.high & 0xFFu} << 56;
    std::memcpy(record, &head, sizeof head);
    record[8] = static_cast<std::uint8_t>(words.high >> 8);
    record[9] = (words.low >> 48 & 0xFFu) == record::kBlanked ? kBlankedFlag : std::uint8_t{0};
  } else {
    const std::uint64_t head = std::uint64_t{static_cast<std::uint16_t>(point.x)} |
                               std::uint64_t{static_cast<std::uint16_t>(point.y)} << 16 |
                               std::uint64_t{static_cast<std::uint16_t>(point.z)} << 32 | std::uint64_t{point.r} << 48 |
                               std::uint64_t{point.g} << 56;
    for (std::size_t byte = 0; byte < sizeof head; ++byte) {
      record[byte] = static_cast<std::uint8_t>(head >> (8 * byte));
    }
    record[8] = point.b;
    record[9] = point.blanking == record::kBlanked ? kBlankedFlag : std::uint8_t{0};
  }
}

// What a point position that was never set goes to the file as.
inline constexpr std::uint8_t kNewPoint[kPointSize] = {0, 0, 0, 0, 0, 0, 0, 0, 0, kBlankedFlag};

}  // namespace qln::zpm
