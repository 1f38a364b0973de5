#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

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
  // Both take the running position in the buffer and leave it behind the
  // record; false, with nothing changed, when the record does not fit.
  bool WriteToBuffer(std::span<std::uint8_t> buffer, std::size_t &position) const noexcept;
  bool ReadFromBuffer(std::span<const std::uint8_t> image, std::size_t &position) noexcept;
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

inline bool ZpmPoint::WriteToBuffer(std::span<std::uint8_t> buffer, std::size_t &position) const noexcept {
  if (!zpm::Fits(buffer.size(), position, kFileSize)) {
    return false;
  }
  const ZpmPoint &values = IsSet != 0 ? *this : zpm::kNewPoint;
  const auto record = buffer.subspan(position, kFileSize);
  StoreLE16(record, 0, static_cast<std::uint16_t>(values.X));
  StoreLE16(record, 2, static_cast<std::uint16_t>(values.Y));
  StoreLE16(record, 4, static_cast<std::uint16_t>(values.Z));
  record[6] = values.R;
  record[7] = values.G;
  record[8] = values.B;
  record[9] = values.Blanked != 0 ? zpm::kBlankedFlag : 0;
  position += kFileSize;
  return true;
}

inline bool ZpmPoint::ReadFromBuffer(std::span<const std::uint8_t> image, std::size_t &position) noexcept {
  if (!zpm::Fits(image.size(), position, kFileSize)) {
    return false;
  }
  const auto record = image.subspan(position, kFileSize);
  // X to G in one word: one load for the record's first eight bytes.
  const std::uint64_t word = LoadLE64(record, 0);
  X = static_cast<std::int16_t>(word);
  Y = static_cast<std::int16_t>(word >> 16);
  Z = static_cast<std::int16_t>(word >> 32);
  R = static_cast<std::uint8_t>(word >> 48);
  G = static_cast<std::uint8_t>(word >> 56);
  B = record[8];
  Blanked = record[9] & zpm::kBlankedFlag;
  IsSet = 1;
  position += kFileSize;
  return true;
}

}  // namespace qln
