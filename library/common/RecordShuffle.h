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
  // For records whose colour is an index: served bytes 6 to 9 (blanking,
  // red, green, blue) come from the frame's looks expanded beside the
  // records, 4 bytes a point in the records' order, whose first is
  // kExpandedAbsent for a point that is absent. The records' presence and
  // blanking are then not looked at.
  bool expandedColours = false;

  // No blanking that is served: neither 0 nor 255.
  static constexpr std::uint8_t kExpandedAbsent = 1;
};

namespace shuffle {

inline constexpr std::size_t kLoad = 16;
inline constexpr std::size_t kServed = sizeof(PointRecord);
inline constexpr std::size_t kBlanking = 6;
inline constexpr std::size_t kFrameNr = 10;
inline constexpr std::size_t kExpandedColour = 4;
inline constexpr std::uint8_t kNothing = 0x80;

// Eight records a turn make 96 served bytes: three 32-byte stores, each
// half of one a shuffle of sixteen bytes of the records (its window), so
// that the records are stored packed, as a copy stores them, and not one
// store a record.
inline constexpr std::size_t kRecordsPerTurn = 8;
inline constexpr std::size_t kHalves = kRecordsPerTurn * kServed / kLoad;
inline constexpr std::size_t kStores = kHalves / 2;
static_assert(kStores == 3, "a turn is served by three stores");
// The four records of a group fill three halves whole.
inline constexpr std::size_t kHalvesPerGroup = kHalves / 2;
inline constexpr std::size_t kGroupRecords = kRecordsPerTurn / 2;

using Bytes = std::array<std::uint8_t, kLoad>;
using Lanes = std::array<std::uint8_t, 2 * kLoad>;

// Every presence load holds whole records only: two of six or eight bytes,
// one of ten.
template <RecordShuffle Shuffle>
inline constexpr std::size_t kPerLoad = kLoad / Shuffle.length;
template <RecordShuffle Shuffle>
inline constexpr std::size_t kLane = kPerLoad<Shuffle> *Shuffle.length;
// Presence loads of two lanes each to cover a turn.
template <RecordShuffle Shuffle>
inline constexpr std::size_t kPresenceLoads = kRecordsPerTurn / (2 * kPerLoad<Shuffle>);

// What each store of a turn takes from where.
struct Plan {
  // The record byte, from the turn's first, each half's window starts at.
  std::array<std::size_t, kHalves> window{};
  // Per store, lane by lane: the window byte each served byte is (or
  // kNothing); the window bytes that are a status whose bit is the
  // blanking; the expanded byte each served byte is, from its group's 16;
  // the constant bytes; the byte of the frame number each is.
  std::array<Lanes, kStores> order{};
  std::array<Lanes, kStores> blanking{};
  std::array<Lanes, kStores> colour{};
  std::array<Lanes, kStores> constant{};
  std::array<Lanes, kStores> frameNr{};
  // How far past the turn's first record byte a turn reads.
  std::size_t reach = 0;
  // Each window holds every byte its half takes.
  bool fits = true;
};

// A served byte that no record byte gives.
inline constexpr std::size_t kNone = ~std::size_t{0};

template <RecordShuffle Shuffle>
constexpr Plan MakePlan() noexcept {
  const auto source = [](std::size_t record, std::size_t field) {
    if (field == kBlanking && !Shuffle.expandedColours) {
      return record * Shuffle.length + Shuffle.blankingByte;
    }
    if (field < Shuffle.from.size() && Shuffle.from[field] != RecordShuffle::kZero) {
      return record * Shuffle.length + static_cast<std::size_t>(Shuffle.from[field]);
    }
    return kNone;
  };
  Plan plan;
  // Where each half's window may start: so that it ends at its last byte
  // or later, and no later than its first byte.
  std::array<std::size_t, kHalves> earliest{};
  std::array<std::size_t, kHalves> latest{};
  for (std::size_t half = 0; half < kHalves; ++half) {
    std::size_t low = kNone;
    std::size_t high = 0;
    for (std::size_t byte = 0; byte < kLoad; ++byte) {
      const std::size_t served = half * kLoad + byte;
      const std::size_t from = source(served / kServed, served % kServed);
      if (from != kNone) {
        low = from < low ? from : low;
        high = from > high ? from : high;
      }
    }
    plan.fits = plan.fits && low != kNone;
    earliest[half] = high >= kLoad - 1 ? high - (kLoad - 1) : 0;
    latest[half] = low;
    plan.fits = plan.fits && earliest[half] <= latest[half];
  }
  // The two windows of a store one after the other where they can be, so
  // that the store takes one load; else each as early as it can be.
  for (std::size_t store = 0; store < kStores; ++store) {
    const std::size_t low = 2 * store;
    const std::size_t high = low + 1;
    const std::size_t after = earliest[high] >= kLoad ? earliest[high] - kLoad : 0;
    const std::size_t start = earliest[low] > after ? earliest[low] : after;
    const bool follow = start <= latest[low] && start + kLoad <= latest[high];
    plan.window[low] = follow ? start : earliest[low];
    plan.window[high] = follow ? start + kLoad : earliest[high];
  }
  for (std::size_t half = 0; half < kHalves; ++half) {
    const std::size_t window = plan.window[half];
    plan.reach = window + kLoad > plan.reach ? window + kLoad : plan.reach;
    const std::size_t store = half / 2;
    const std::size_t lane = (half % 2) * kLoad;
    for (std::size_t byte = 0; byte < kLoad; ++byte) {
      const std::size_t served = half * kLoad + byte;
      const std::size_t record = served / kServed;
      const std::size_t field = served % kServed;
      const std::size_t from = source(record, field);
      plan.order[store][lane + byte] = from != kNone ? static_cast<std::uint8_t>(from - window) : kNothing;
      if (field == kBlanking && from != kNone) {
        plan.blanking[store][lane + from - window] = 0xFF;
      }
      const bool expanded = Shuffle.expandedColours && field >= kBlanking && field < kBlanking + kExpandedColour;
      plan.colour[store][lane + byte] =
          expanded ? static_cast<std::uint8_t>((record % kGroupRecords) * kExpandedColour + field - kBlanking)
                   : kNothing;
      plan.constant[store][lane + byte] = field < Shuffle.constant.size() ? Shuffle.constant[field] : 0;
      plan.frameNr[store][lane + byte] = field == kFrameNr ? 0 : field == kFrameNr + 1 ? 1 : kNothing;
    }
  }
  if (Shuffle.presence != std::array<std::uint8_t, 10>{}) {
    const std::size_t presenceReach = (kPresenceLoads<Shuffle> - 1) * 2 * kLane<Shuffle> + kLane<Shuffle> + kLoad;
    plan.reach = presenceReach > plan.reach ? presenceReach : plan.reach;
  }
  return plan;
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

[[gnu::target("avx2")]] inline __m256i Load(const Lanes &bytes) noexcept {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i *>(bytes.data()));
}

// Sixteen bytes from `low` in the low lane, sixteen from `high` in the high
// one: one load where they are the same or follow each other, which takes
// nothing of the shuffle units, where an insert takes one.
template <std::size_t Low, std::size_t High>
[[gnu::target("avx2")]] inline __m256i LoadLanes(const std::uint8_t *bytes) noexcept {
  if constexpr (High == Low + kLoad) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i *>(bytes + Low));
  } else if constexpr (High == Low) {
    return _mm256_broadcastsi128_si256(Load(bytes + Low));
  } else {
    return _mm256_inserti128_si256(_mm256_castsi128_si256(Load(bytes + Low)), Load(bytes + High), 1);
  }
}

// The same sixteen bytes in both halves.
[[gnu::target("avx2")]] inline __m256i Twice(const Bytes &bytes) noexcept {
  return _mm256_broadcastsi128_si256(Load(bytes.data()));
}

// Whether a record of the load has none of the bits that make a point.
template <RecordShuffle Shuffle>
[[gnu::target("avx2"), gnu::always_inline]] inline bool HoldsAbsent(__m256i load) noexcept {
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

// Whether a record of the turn from `record` on is absent, from presence
// load `Load` on.
template <RecordShuffle Shuffle, std::size_t Load = 0>
[[gnu::target("avx2"), gnu::always_inline]] inline bool TurnHoldsAbsent(const std::uint8_t *record) noexcept {
  constexpr std::size_t kAt = Load * 2 * kLane<Shuffle>;
  const bool absent = HoldsAbsent<Shuffle>(LoadLanes<kAt, kAt + kLane<Shuffle>>(record));
  if constexpr (Load + 1 < kPresenceLoads<Shuffle>) {
    return absent | TurnHoldsAbsent<Shuffle, Load + 1>(record);
  } else {
    return absent;
  }
}

// Store `Store` of a turn: the records from `record` on, their expanded
// colours from `colours` on where they have them.
template <RecordShuffle Shuffle, Plan kPlan, std::size_t Store>
[[gnu::target("avx2"), gnu::always_inline]] inline void ServeStore(const std::uint8_t *record,
                                                                   const std::uint8_t *colours, __m256i constant,
                                                                   std::byte *served) noexcept {
  __m256i load = LoadLanes<kPlan.window[2 * Store], kPlan.window[2 * Store + 1]>(record);
  if constexpr (!Shuffle.expandedColours) {
    // The blanking bit shifted to the top of its byte makes that byte
    // negative: 255 where it is set, 0 where not, put in its place.
    const __m256i set = _mm256_cmpgt_epi8(_mm256_setzero_si256(), _mm256_slli_epi16(load, kBlankingShift<Shuffle>));
    load = _mm256_blendv_epi8(load, set, Load(kPlan.blanking[Store]));
  }
  __m256i point = _mm256_or_si256(_mm256_shuffle_epi8(load, Load(kPlan.order[Store])), constant);
  if constexpr (Shuffle.expandedColours) {
    constexpr std::size_t kGroupBytes = kGroupRecords * kExpandedColour;
    const __m256i colour =
        LoadLanes<(2 * Store) / kHalvesPerGroup * kGroupBytes, (2 * Store + 1) / kHalvesPerGroup * kGroupBytes>(
            colours);
    point = _mm256_or_si256(point, _mm256_shuffle_epi8(colour, Load(kPlan.colour[Store])));
  }
  _mm256_storeu_si256(reinterpret_cast<__m256i *>(served + Store * 2 * kLoad), point);
}

// A turn at a time, while its reads stay within the records; the rest are
// left to the caller.
template <RecordShuffle Shuffle>
[[gnu::target("avx2")]] std::size_t Serve(std::span<const std::uint8_t> records, std::int16_t frameNr,
                                          const std::uint8_t *colours, RecordSink out) noexcept {
  static constexpr Plan kPlan = MakePlan<Shuffle>();
  static_assert(kPlan.fits, "a half of a store takes bytes from more than sixteen of the records");
  // A turn reads into its last record, so whole records within reach are
  // the turn's eight.
  static_assert(kPlan.reach > (kRecordsPerTurn - 1) * Shuffle.length);
  const __m256i frame = _mm256_set1_epi16(frameNr);
  __m256i constant[kStores];
  for (std::size_t store = 0; store < kStores; ++store) {
    constant[store] =
        _mm256_or_si256(Load(kPlan.constant[store]), _mm256_shuffle_epi8(frame, Load(kPlan.frameNr[store])));
  }
  std::byte *served = out.data();
  std::size_t at = 0;
  for (; at * Shuffle.length + kPlan.reach <= records.size(); at += kRecordsPerTurn) {
    const std::uint8_t *record = records.data() + at * Shuffle.length;
    if constexpr (Shuffle.expandedColours) {
      // The first byte of every point's: one load and one test for the turn.
      constexpr unsigned kFirstBytes = 0x1111'1111u;
      const __m256i turn = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(colours + at * kExpandedColour));
      const __m256i absent = _mm256_cmpeq_epi8(turn, _mm256_set1_epi8(RecordShuffle::kExpandedAbsent));
      if ((static_cast<unsigned>(_mm256_movemask_epi8(absent)) & kFirstBytes) != 0) {
        break;
      }
    } else if constexpr (kMayBeAbsent<Shuffle>) {
      if (TurnHoldsAbsent<Shuffle>(record)) {
        break;
      }
    }
    const std::uint8_t *turnColours = Shuffle.expandedColours ? colours + at * kExpandedColour : nullptr;
    std::byte *turnServed = served + at * kServed;
    ServeStore<Shuffle, kPlan, 0>(record, turnColours, constant[0], turnServed);
    ServeStore<Shuffle, kPlan, 1>(record, turnColours, constant[1], turnServed);
    ServeStore<Shuffle, kPlan, 2>(record, turnColours, constant[2], turnServed);
  }
  return at;
}
#endif

}  // namespace shuffle

// Serves records from the start of `records` (whole records) into `out`
// (room for as many), stopping before the first absent one; the count
// served. It may stop earlier, near the end of the records, or serve none
// where the processor has no AVX2 (before 2013): the caller serves the rest one
// by one, as it would have served them all. `colours` is for indexed
// records: their colours expanded, 4 bytes a record.
template <RecordShuffle Shuffle>
std::size_t ShuffleRecords(std::span<const std::uint8_t> records, std::int16_t frameNr, const std::uint8_t *colours,
                           RecordSink out) noexcept {
#ifdef QLN_RECORD_SHUFFLE_AVX2
  if (__builtin_cpu_supports("avx2")) {
    return shuffle::Serve<Shuffle>(records, frameNr, colours, out);
  }
  return 0;
#else
  return 0;
#endif
}

}  // namespace qln
