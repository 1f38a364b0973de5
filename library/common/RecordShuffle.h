// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

#include "common/RecordSink.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define QLN_RECORD_SHUFFLE_AVX2 1
#endif

namespace qln {

// How the fixed-length records of a file become served records by moving
// bytes: what the vector units do sixteen bytes at a time, where a record
// taken apart field by field costs a dozen operations. The same for every
// format whose served fields are its bytes, reordered.
struct RecordShuffle {
  static constexpr std::int8_t kZero = -1;

  // Bytes a record: 6, 8 or 10.
  std::size_t length;
  // For each byte of the served record but the blanking and the frame
  // number (bytes 6, 10, 11): the record's byte it is, or kZero.
  std::array<std::int8_t, 12> from;
  // Or-ed into the served record: what the file does not say (the depth of
  // a two-dimensional point).
  std::array<std::uint8_t, 12> constant{};
  // The record's byte and bit that make the served blanking 255.
  std::uint8_t blankingByte;
  std::uint8_t blankingBit;
  // The record's bits that decide whether a point exists: a record with
  // all of them zero is absent. All zero for formats whose points all exist.
  std::array<std::uint8_t, 10> presence{};
  // For records whose colour is an index into a palette (4 bytes a colour:
  // red, green, blue, 0), the byte of the index; served bytes 7, 8 and 9.
  std::int8_t colourIndexByte = kZero;
};

namespace shuffle {

inline constexpr std::size_t kLoad = 16;
inline constexpr std::size_t kServed = sizeof(PointRecord);
inline constexpr std::size_t kBlanking = 6;
inline constexpr std::size_t kColour = 7;
inline constexpr std::size_t kFrameNr = 10;

using Bytes = std::array<std::uint8_t, kLoad>;

// Every load holds whole records only: two of six or eight bytes, one of ten.
template <RecordShuffle Shuffle>
inline constexpr std::size_t kPerLoad = kLoad / Shuffle.length;

// The shuffle of the load's record `k` into a served record.
template <RecordShuffle Shuffle>
constexpr Bytes OrderOf(std::size_t k) noexcept {
  Bytes order{};
  order.fill(0x80);
  const std::size_t offset = k * Shuffle.length;
  for (std::size_t byte = 0; byte < Shuffle.from.size(); ++byte) {
    if (Shuffle.from[byte] != RecordShuffle::kZero) {
      order[byte] = static_cast<std::uint8_t>(static_cast<std::size_t>(Shuffle.from[byte]) + offset);
    }
  }
  order[kBlanking] = static_cast<std::uint8_t>(Shuffle.blankingByte + offset);
  return order;
}

// The blanking bits, or whole bytes of them, or the presence bits, of
// every record of a load.
template <RecordShuffle Shuffle>
constexpr Bytes EachRecord(auto mark) noexcept {
  Bytes bytes{};
  for (std::size_t k = 0; k < kPerLoad<Shuffle>; ++k) {
    mark(std::span(bytes).subspan(k * Shuffle.length, Shuffle.length));
  }
  return bytes;
}

// How far the blanking bit lies below the top of its byte.
template <RecordShuffle Shuffle>
inline constexpr int kBlankingShift = 7 - std::countr_zero(Shuffle.blankingBit);
template <RecordShuffle Shuffle>
inline constexpr Bytes kBlankingBytes = EachRecord<Shuffle>([](std::span<std::uint8_t> record) {
  record[Shuffle.blankingByte] = 0xFF;
});
template <RecordShuffle Shuffle>
inline constexpr Bytes kPresence = EachRecord<Shuffle>([](std::span<std::uint8_t> record) {
  for (std::size_t byte = 0; byte < Shuffle.length; ++byte) {
    record[byte] = Shuffle.presence[byte];
  }
});
template <RecordShuffle Shuffle>
inline constexpr bool kMayBeAbsent = Shuffle.presence != std::array<std::uint8_t, 10>{};

#ifdef QLN_RECORD_SHUFFLE_AVX2
[[gnu::target("avx2")]] inline __m128i Load(const std::uint8_t *bytes) noexcept {
  return _mm_loadu_si128(reinterpret_cast<const __m128i *>(bytes));
}

// The same sixteen bytes in both halves.
[[gnu::target("avx2")]] inline __m256i Twice(const Bytes &bytes) noexcept {
  return _mm256_broadcastsi128_si256(Load(bytes.data()));
}

// Whether a record of the load has none of the bits that make a point.
template <RecordShuffle Shuffle>
[[gnu::target("avx2")]] inline bool HoldsAbsent(__m256i load) noexcept {
  const __m256i present = _mm256_and_si256(load, Twice(kPresence<Shuffle>));
  if constexpr (Shuffle.length == 8) {
    // Four records, one a 64-bit word: one comparison for them all.
    return _mm256_movemask_pd(_mm256_castsi256_pd(_mm256_cmpeq_epi64(present, _mm256_setzero_si256()))) != 0;
  } else {
    const auto zero = static_cast<unsigned>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(present, _mm256_setzero_si256())));
    constexpr unsigned kRecord = (1u << Shuffle.length) - 1;
    bool absent = false;
    for (std::size_t lane = 0; lane < 2; ++lane) {
      for (std::size_t k = 0; k < kPerLoad<Shuffle>; ++k) {
        absent |= (zero >> (lane * kLoad + k * Shuffle.length) & kRecord) == kRecord;
      }
    }
    return absent;
  }
}

// Two lanes of sixteen bytes side by side, each the next whole records.
// Each served record is stored as sixteen bytes, the last four of them
// zero and overwritten by the next record; so the last record is never
// among those stored here, nor is a load ever taken past the records.
template <RecordShuffle Shuffle>
[[gnu::target("avx2")]] std::size_t Serve(std::span<const std::uint8_t> records, std::int16_t frameNr,
                                          const std::uint8_t *palette, RecordSink out) noexcept {
  constexpr std::size_t kPer = kPerLoad<Shuffle>;
  constexpr std::size_t kLane = kPer * Shuffle.length;
  constexpr std::size_t kStep = 2 * kPer;
  static constexpr std::array<Bytes, 2> kOrders{OrderOf<Shuffle>(0), OrderOf<Shuffle>(1)};
  const std::size_t count = records.size() / Shuffle.length;
  const auto frame = static_cast<std::uint16_t>(frameNr);
  Bytes constantBytes{};
  std::memcpy(constantBytes.data(), Shuffle.constant.data(), Shuffle.constant.size());
  constantBytes[kFrameNr] = static_cast<std::uint8_t>(frame);
  constantBytes[kFrameNr + 1] = static_cast<std::uint8_t>(frame >> 8);
  const __m256i constant = Twice(constantBytes);
  const __m256i blankingBytes = Twice(kBlankingBytes<Shuffle>);
  std::byte *served = out.data();
  std::size_t at = 0;
  // Two steps a turn of the loop: its own counting is a fifth of the work.
#pragma GCC unroll 2
  for (; at + kStep + 1 <= count; at += kStep) {
    const std::uint8_t *record = records.data() + at * Shuffle.length;
    __m256i load = _mm256_inserti128_si256(_mm256_castsi128_si256(Load(record)), Load(record + kLane), 1);
    if constexpr (kMayBeAbsent<Shuffle>) {
      if (HoldsAbsent<Shuffle>(load)) {
        break;
      }
    }
    // The blanking bit shifted to the top of its byte makes that byte
    // negative: 255 where it is set, 0 where not, put in its place.
    const __m256i set = _mm256_cmpgt_epi8(_mm256_setzero_si256(), _mm256_slli_epi16(load, kBlankingShift<Shuffle>));
    load = _mm256_blendv_epi8(load, set, blankingBytes);
    __m256i points[kPer];
    for (std::size_t k = 0; k < kPer; ++k) {
      points[k] = _mm256_or_si256(_mm256_shuffle_epi8(load, Twice(kOrders[k])), constant);
    }
    // In the records' order: each store's last four bytes are the next one's first.
    for (std::size_t k = 0; k < kPer; ++k) {
      _mm_storeu_si128(reinterpret_cast<__m128i *>(served + (at + k) * kServed), _mm256_castsi256_si128(points[k]));
    }
    for (std::size_t k = 0; k < kPer; ++k) {
      _mm_storeu_si128(reinterpret_cast<__m128i *>(served + (at + kPer + k) * kServed),
                       _mm256_extracti128_si256(points[k], 1));
    }
    // Looked up one by one: a gather of the colours costs more.
    if constexpr (Shuffle.colourIndexByte != RecordShuffle::kZero) {
      for (std::size_t k = 0; k < kStep; ++k) {
        const std::uint8_t index = record[k * Shuffle.length + static_cast<std::size_t>(Shuffle.colourIndexByte)];
        std::uint32_t colour;
        std::memcpy(&colour, palette + 4 * std::size_t{index}, sizeof colour);
        colour |= std::uint32_t{static_cast<std::uint8_t>(frame)} << 24;
        std::memcpy(served + (at + k) * kServed + kColour, &colour, sizeof colour);
      }
    }
  }
  return at;
}
#endif

}  // namespace shuffle

// Serves records from the start of `records` (whole records) into `out`
// (room for as many), stopping before the first absent one; the count
// served. It may stop earlier, near the end of the records, or serve none
// where the processor has no AVX2 (before 2013): the caller serves the rest one
// by one, as it would have served them all. `palette` is for indexed
// records: 256 colours of 4 bytes.
template <RecordShuffle Shuffle>
std::size_t ShuffleRecords(std::span<const std::uint8_t> records, std::int16_t frameNr, const std::uint8_t *palette,
                           RecordSink out) noexcept {
#ifdef QLN_RECORD_SHUFFLE_AVX2
  if (__builtin_cpu_supports("avx2")) {
    return shuffle::Serve<Shuffle>(records, frameNr, palette, out);
  }
  return 0;
#else
  return 0;
#endif
}

}  // namespace qln
