#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>

#include "common/ByteCursor.h"
#include "common/ByteOrder.h"
#include "zpm/ZpmRecord.h"

namespace qln {

// One point of a ZPM movie, its colour carried directly.
class ZpmPoint {
 public:
  static constexpr std::size_t kFileSize = 10;

  std::uint8_t IsSet = 0;
  std::int16_t X = 0;
  std::int16_t Y = 0;
  std::int16_t Z = 0;
  std::uint8_t R = 0;
  std::uint8_t G = 0;
  std::uint8_t B = 0;
  std::uint8_t Blanked = 1;

  void Set(std::int16_t x, std::int16_t y, std::int16_t z, std::uint8_t r, std::uint8_t g, std::uint8_t b,
           std::uint8_t blanked) noexcept;

  // The point itself, or null while it is unset.
  const ZpmPoint *Get() const noexcept { return IsSet != 0 ? this : nullptr; }

  std::size_t GetFileSize() const noexcept { return kFileSize; }
  // Writes the record where the writer stands; false, with nothing
  // written, when it does not fit.
  bool WriteToBuffer(ByteWriter &writer) const noexcept;

  // The set point one whole record holds.
  static ZpmPoint FromRecord(std::span<const std::uint8_t, kFileSize> record) noexcept;
};

namespace zpm {

// An unset point goes to the file as a new point, whatever was put in its
// fields since.
inline constexpr ZpmPoint kNewPoint{};

inline constexpr std::uint8_t kBlankedFlag = 0x01;

}  // namespace zpm

// Defined here so that the loops over a frame's points inline them.
inline void ZpmPoint::Set(std::int16_t x, std::int16_t y, std::int16_t z, std::uint8_t r, std::uint8_t g,
                          std::uint8_t b, std::uint8_t blanked) noexcept {
  X = x;
  Y = y;
  Z = z;
  R = r;
  G = g;
  B = b;
  Blanked = blanked;
  IsSet = 1;
}

inline bool ZpmPoint::WriteToBuffer(ByteWriter &writer) const noexcept {
  const auto record = writer.Take(kFileSize);
  if (record.empty()) {
    return false;
  }
  const ZpmPoint &values = IsSet != 0 ? *this : zpm::kNewPoint;
  StoreLE16(record, 0, static_cast<std::uint16_t>(values.X));
  StoreLE16(record, 2, static_cast<std::uint16_t>(values.Y));
  StoreLE16(record, 4, static_cast<std::uint16_t>(values.Z));
  record[6] = values.R;
  record[7] = values.G;
  record[8] = values.B;
  record[9] = values.Blanked != 0 ? zpm::kBlankedFlag : 0;
  return true;
}

inline ZpmPoint ZpmPoint::FromRecord(std::span<const std::uint8_t, kFileSize> record) noexcept {
  if constexpr (std::endian::native == std::endian::little) {
    // X to G lie in the record as they lie in the point, two bytes further
    // on: the point is made in a few stores instead of one per field.
    static_assert(sizeof(ZpmPoint) == 12 && offsetof(ZpmPoint, X) == 2 && offsetof(ZpmPoint, G) == 9 &&
                  offsetof(ZpmPoint, B) == 10 && offsetof(ZpmPoint, Blanked) == 11);
    const std::uint64_t head = std::uint64_t{1} | LoadLE64(record, 0) << 16;  // IsSet, X, Y, Z
    const std::uint32_t tail = LoadLE32(record, 6) & 0x01FFFFFFu;             // R, G, B, Blanked
    return std::bit_cast<ZpmPoint>(
        std::array<std::uint32_t, 3>{static_cast<std::uint32_t>(head), static_cast<std::uint32_t>(head >> 32), tail});
  } else {
    const std::uint64_t word = LoadLE64(record, 0);
    ZpmPoint point;
    point.Set(static_cast<std::int16_t>(word), static_cast<std::int16_t>(word >> 16),
              static_cast<std::int16_t>(word >> 32), static_cast<std::uint8_t>(word >> 48),
              static_cast<std::uint8_t>(word >> 56), record[8], record[9] & zpm::kBlankedFlag);
    return point;
  }
}

}  // namespace qln
