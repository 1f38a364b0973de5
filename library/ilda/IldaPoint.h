#pragma once

#include <cstdint>

namespace qln {

// One point as an ILDA file gives it. Kept to 8 bytes: a movie holds millions.
class IldaPoint {
 public:
  static constexpr std::uint8_t kBlankedStatusBit = 0x40;
  static constexpr std::uint8_t kBlanked = 255;

  // Only the blanking bit of `status` is kept. Inline: the reader calls it
  // once for every point of a movie.
  bool Set(std::int16_t x, std::int16_t y, std::int16_t z, std::uint8_t status, std::uint8_t colorIndex) noexcept {
    x_ = x;
    y_ = y;
    z_ = z;
    blanking_ = (status & kBlankedStatusBit) != 0 ? kBlanked : std::uint8_t{0};
    colorIndex_ = colorIndex;
    return true;
  }

  std::int16_t GetX() const noexcept { return x_; }
  std::int16_t GetY() const noexcept { return y_; }
  std::int16_t GetZ() const noexcept { return z_; }
  std::uint8_t GetBlanking() const noexcept { return blanking_; }
  std::uint8_t GetColorIndex() const noexcept { return colorIndex_; }

  // All fields zero: the exports treat such a point as absent.
  bool IsEmpty() const noexcept {
    return x_ == 0 && y_ == 0 && z_ == 0 && blanking_ == 0 && colorIndex_ == 0;
  }

 private:
  std::int16_t x_ = 0;
  std::int16_t y_ = 0;
  std::int16_t z_ = 0;
  std::uint8_t blanking_ = 0;
  std::uint8_t colorIndex_ = 0;
};

static_assert(sizeof(IldaPoint) == 8);

}  // namespace qln
