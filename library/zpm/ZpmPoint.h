#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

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

}  // namespace qln
