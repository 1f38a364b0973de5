// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "common/ByteCursor.h"
#include "common/Expected.h"
#include "output/OutputPoint.h"

// What each byte of a sample is, as a channel configuration's descriptor
// tags say: the one place that turns samples into points and back.
namespace qln::output::idn {

namespace tag {
inline constexpr std::uint16_t kVoid = 0x0000;
// Tags 0x0001..0x000F are void too, and hide as many tags after them.
inline constexpr std::uint16_t kLastVoid = 0x000F;
// Breaks and space modifiers change what follows and take no byte.
inline constexpr std::uint16_t kFirstModifier = 0x1000;
inline constexpr std::uint16_t kLastModifier = 0x11FF;
// One more byte, of lower significance, for the tag before it.
inline constexpr std::uint16_t kPrecision = 0x4010;
inline constexpr std::uint16_t kX = 0x4200;
inline constexpr std::uint16_t kY = 0x4210;
// A colour's tag carries its wavelength in nanometres, in ten bits.
inline constexpr std::uint16_t kColour = 0x5000;
inline constexpr std::uint16_t kLastColour = 0x53FF;
inline constexpr std::uint16_t kRed = kColour | 638;
inline constexpr std::uint16_t kGreen = kColour | 532;
inline constexpr std::uint16_t kBlue = kColour | 460;
inline constexpr std::uint16_t kIntensity = 0x5C10;
}  // namespace tag

// The tags a stream of points sends: X and Y at 16 bits, red, green and
// blue at 8, and intensity at 8 when asked for.
std::span<const std::uint16_t> PointTags(bool withIntensity) noexcept;

class SampleLayout {
 public:
  enum class Meaning : std::uint8_t { X, Y, Red, Green, Blue, Intensity, Unused };
  struct Field {
    Meaning meaning = Meaning::Unused;
    // 1 or 2, most significant first.
    std::uint8_t bytes = 1;
  };

  // Refuses a precision tag with no field before it or one that makes a
  // field wider than 16 bits, and tags that give a sample no bytes.
  static Expected<SampleLayout> FromTags(std::span<const std::uint16_t> tags) noexcept;

  std::size_t SampleSize() const noexcept { return sampleSize_; }
  // Whether a sample carries any colour, of whatever wavelength: without
  // one nothing it describes can be seen.
  bool HasColour() const noexcept { return hasColour_; }
  // A field of 8 bits reads as its full-scale 16-bit value; fields the
  // point does not have are skipped. Only with SampleSize() bytes left.
  OutputPoint Read(ByteReader &reader) const noexcept;
  // An 8-bit field gets the value's high byte; unused fields get 0.
  bool Write(ByteWriter &writer, const OutputPoint &point) const noexcept;

 private:
  std::array<Field, 255 * 2> fields_{};
  std::size_t fieldCount_ = 0;
  std::size_t sampleSize_ = 0;
  bool hasColour_ = false;
};

}  // namespace qln::output::idn
