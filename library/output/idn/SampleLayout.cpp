// SPDX-License-Identifier: MIT
#include "output/idn/SampleLayout.h"

#include "output/idn/WireFields.h"

namespace qln::output::idn {

namespace {

constexpr std::uint16_t kPointTags[] = {tag::kX,   tag::kPrecision, tag::kY,    tag::kPrecision,
                                        tag::kRed, tag::kGreen,     tag::kBlue, tag::kIntensity};
constexpr std::size_t kTagsWithoutIntensity = std::size(kPointTags) - 1;

SampleLayout::Meaning MeaningOf(std::uint16_t tag) noexcept {
  using Meaning = SampleLayout::Meaning;
  switch (tag) {
    case tag::kX:
      return Meaning::X;
    case tag::kY:
      return Meaning::Y;
    case tag::kRed:
      return Meaning::Red;
    case tag::kGreen:
      return Meaning::Green;
    case tag::kBlue:
      return Meaning::Blue;
    case tag::kIntensity:
      return Meaning::Intensity;
    default:
      return Meaning::Unused;
  }
}

// A position's 8 bits are its high byte; a colour's 8 bits stand for the
// whole scale, so that 0xFF is full, not 0xFF00.
std::uint16_t Widen(SampleLayout::Meaning meaning, std::uint16_t value, std::uint8_t bytes) noexcept {
  if (bytes == 2) {
    return value;
  }
  const bool position = meaning == SampleLayout::Meaning::X || meaning == SampleLayout::Meaning::Y;
  return static_cast<std::uint16_t>(position ? std::uint32_t{value} << 8 : value * 0x101u);
}

}  // namespace

std::span<const std::uint16_t> PointTags(bool withIntensity) noexcept {
  return std::span(kPointTags).first(withIntensity ? std::size(kPointTags) : kTagsWithoutIntensity);
}

Expected<SampleLayout> SampleLayout::FromTags(std::span<const std::uint16_t> tags) noexcept {
  SampleLayout layout;
  for (std::size_t i = 0; i < tags.size(); ++i) {
    const std::uint16_t tag = tags[i];
    if (tag <= tag::kLastVoid) {
      i += tag;
    } else if (tag >= tag::kFirstModifier && tag <= tag::kLastModifier) {
      continue;
    } else if (tag == tag::kPrecision) {
      if (layout.fieldCount_ == 0 || layout.fields_[layout.fieldCount_ - 1].bytes == 2) {
        return Unexpected{Cause::Malformed};
      }
      ++layout.fields_[layout.fieldCount_ - 1].bytes;
      ++layout.sampleSize_;
    } else {
      layout.fields_[layout.fieldCount_++] = Field{.meaning = MeaningOf(tag), .bytes = 1};
      ++layout.sampleSize_;
      layout.hasColour_ = layout.hasColour_ || (tag >= tag::kColour && tag <= tag::kLastColour);
    }
  }
  if (layout.sampleSize_ == 0) {
    return Unexpected{Cause::Malformed};
  }
  return layout;
}

OutputPoint SampleLayout::Read(ByteReader &reader) const noexcept {
  OutputPoint point;
  for (std::size_t i = 0; i < fieldCount_; ++i) {
    const Field &field = fields_[i];
    std::uint16_t value = 0;
    for (std::uint8_t b = 0; b < field.bytes; ++b) {
      std::uint8_t byte = 0;
      Read8(reader, byte);
      value = static_cast<std::uint16_t>(value << 8 | byte);
    }
    value = Widen(field.meaning, value, field.bytes);
    switch (field.meaning) {
      case Meaning::X:
        point.x = static_cast<std::int16_t>(value);
        break;
      case Meaning::Y:
        point.y = static_cast<std::int16_t>(value);
        break;
      case Meaning::Red:
        point.r = value;
        break;
      case Meaning::Green:
        point.g = value;
        break;
      case Meaning::Blue:
        point.b = value;
        break;
      case Meaning::Intensity:
        point.intensity = value;
        break;
      case Meaning::Unused:
        break;
    }
  }
  return point;
}

bool SampleLayout::Write(ByteWriter &writer, const OutputPoint &point) const noexcept {
  for (std::size_t i = 0; i < fieldCount_; ++i) {
    const Field &field = fields_[i];
    std::uint16_t value = 0;
    switch (field.meaning) {
      case Meaning::X:
        value = static_cast<std::uint16_t>(point.x);
        break;
      case Meaning::Y:
        value = static_cast<std::uint16_t>(point.y);
        break;
      case Meaning::Red:
        value = point.r;
        break;
      case Meaning::Green:
        value = point.g;
        break;
      case Meaning::Blue:
        value = point.b;
        break;
      case Meaning::Intensity:
        value = point.intensity;
        break;
      case Meaning::Unused:
        break;
    }
    const bool written =
        field.bytes == 2 ? Write16(writer, value) : Write8(writer, static_cast<std::uint8_t>(value >> 8));
    if (!written) {
      return false;
    }
  }
  return true;
}

}  // namespace qln::output::idn
