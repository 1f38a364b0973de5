// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstddef>
#include <cstring>
#include <span>

#include "common/PointRecord.h"

namespace qln {

// Where a movie writes a run of the points it serves: the 12 bytes of each
// record, laid out as PointRecord's. Written as bytes, so that a caller's
// own record type of that layout (the interface's MoviePoint) is filled in
// place, with no copy between, and through no other type.
class RecordSink {
 public:
  RecordSink(std::span<PointRecord> records) noexcept : bytes_(std::as_writable_bytes(records)) {}
  template <std::size_t N>
  RecordSink(std::array<PointRecord, N> &records) noexcept : RecordSink(std::span<PointRecord>(records)) {}
  // `bytes` holds whole records.
  explicit RecordSink(std::span<std::byte> bytes) noexcept : bytes_(bytes) {}

  std::size_t size() const noexcept { return bytes_.size() / sizeof(PointRecord); }
  // Record `index` begins at data() + 12 * index.
  std::byte *data() const noexcept { return bytes_.data(); }

  // `index` is below size(): every writer counts up to it.
  [[gnu::always_inline]] void Put(std::size_t index, record::Words words) noexcept {
    std::byte *at = bytes_.data() + index * sizeof(PointRecord);
    std::memcpy(at, &words.low, sizeof words.low);
    std::memcpy(at + sizeof words.low, &words.high, sizeof words.high);
  }

 private:
  std::span<std::byte> bytes_;
};

}  // namespace qln
