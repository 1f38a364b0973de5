// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

#include "ilda/IldaLayout.h"

namespace qln {

// One point as an ILDA file gives it, decoded from its record when it is
// asked for. All of it in one integer: it is made in registers, and
// emptiness is one comparison.
class IldaPoint {
 public:
  static constexpr std::uint8_t kBlankedStatusBit = ilda::kBlankedBit;
  static constexpr std::uint8_t kBlanked = 255;

  // Only the blanking bit of `status` is kept. Inline: every point served
  // is made here.
  bool Set(std::int16_t x, std::int16_t y, std::int16_t z, std::uint8_t status, std::uint8_t colorIndex) noexcept {
    const std::uint8_t blanking = (status & kBlankedStatusBit) != 0 ? kBlanked : std::uint8_t{0};
    bits_ = std::uint64_t{static_cast<std::uint16_t>(x)} << kXShift |
            std::uint64_t{static_cast<std::uint16_t>(y)} << kYShift |
            std::uint64_t{static_cast<std::uint16_t>(z)} << kZShift | std::uint64_t{blanking} << kBlankingShift |
            std::uint64_t{colorIndex} << kColorIndexShift;
    return true;
  }

  // From a 3D record as one big-endian word: X, Y, Z, status, colour index
  // from its top down, turned into the fields' places in a few operations.
  void SetBits(std::uint64_t record) noexcept {
    const std::uint64_t blanking = (record >> 8 & kBlankedStatusBit) != 0 ? kBlanked : 0;
    bits_ = (record >> 48) | (record >> 16 & 0xFFFF0000u) | (record << 16 & 0xFFFF00000000u) |
            blanking << kBlankingShift | (record & 0xFF) << kColorIndexShift;
  }

  std::int16_t GetX() const noexcept { return static_cast<std::int16_t>(bits_ >> kXShift); }
  std::int16_t GetY() const noexcept { return static_cast<std::int16_t>(bits_ >> kYShift); }
  std::int16_t GetZ() const noexcept { return static_cast<std::int16_t>(bits_ >> kZShift); }
  std::uint8_t GetBlanking() const noexcept { return static_cast<std::uint8_t>(bits_ >> kBlankingShift); }
  std::uint8_t GetColorIndex() const noexcept { return static_cast<std::uint8_t>(bits_ >> kColorIndexShift); }

  // All fields zero: such a point counts as absent once the movie is served.
  bool IsEmpty() const noexcept { return bits_ == 0; }
  // The same for a point whose colour does not come from its index.
  bool IsEmptyBesideColorIndex() const noexcept { return (bits_ & ~(std::uint64_t{0xFF} << kColorIndexShift)) == 0; }

 private:
  static constexpr int kXShift = 0;
  static constexpr int kYShift = 16;
  static constexpr int kZShift = 32;
  static constexpr int kBlankingShift = 48;
  static constexpr int kColorIndexShift = 56;

  std::uint64_t bits_ = 0;
};

static_assert(sizeof(IldaPoint) == 8);

// The colour a true-colour point carries itself, beside its IldaPoint (whose
// colour index is then 0).
struct IldaColour {
  std::uint8_t red;
  std::uint8_t green;
  std::uint8_t blue;

  bool IsBlack() const noexcept { return red == 0 && green == 0 && blue == 0; }
};

static_assert(sizeof(IldaColour) == 3);

}  // namespace qln
