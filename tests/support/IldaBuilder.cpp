#include "support/IldaBuilder.h"

#include <stdexcept>

namespace qln::test {

IldaBuilder &IldaBuilder::Frame3D(FrameHeader header, const std::vector<Point> &points) {
  header.numberOfPoints = static_cast<std::int16_t>(points.size());
  SectionStart(k3DFrame).Header(header);
  for (const Point &point : points) {
    Point3D(point);
  }
  return *this;
}

IldaBuilder &IldaBuilder::Frame2D(FrameHeader header, const std::vector<Point> &points) {
  header.numberOfPoints = static_cast<std::int16_t>(points.size());
  SectionStart(k2DFrame).Header(header);
  for (const Point &point : points) {
    Point2D(point);
  }
  return *this;
}

IldaBuilder &IldaBuilder::Palette(const std::vector<Rgb> &colours) {
  SectionStart(kPalette).PaletteHeader(static_cast<std::int16_t>(colours.size()));
  for (const Rgb &colour : colours) {
    Colour(colour);
  }
  return *this;
}

IldaBuilder &IldaBuilder::EndHeader(std::int8_t scannerHead) {
  FrameHeader header;
  header.name = "";
  header.company = "";
  header.totalFrames = 0;
  header.scannerHead = scannerHead;
  return SectionStart(k3DFrame).Header(header);
}

IldaBuilder &IldaBuilder::SectionStart(std::uint8_t formatCode, std::string_view magic) {
  if (magic.size() != 4) {
    throw std::invalid_argument("a section's magic has four bytes");
  }
  bytes_.insert(bytes_.end(), magic.begin(), magic.end());
  bytes_.insert(bytes_.end(), {0, 0, 0, formatCode});
  return *this;
}

IldaBuilder &IldaBuilder::Header(const FrameHeader &header) {
  Text8(header.name);
  Text8(header.company);
  Big16(header.numberOfPoints);
  Big16(header.frameNumber);
  Big16(header.totalFrames);
  bytes_.push_back(static_cast<std::uint8_t>(header.scannerHead));
  bytes_.push_back(0);
  return *this;
}

IldaBuilder &IldaBuilder::PaletteHeader(std::int16_t numberOfColours, std::int16_t paletteNumber) {
  Text8("palette");
  Text8("quillon");
  Big16(numberOfColours);
  Big16(paletteNumber);
  Big16(0);
  bytes_.insert(bytes_.end(), {0, 0});
  return *this;
}

IldaBuilder &IldaBuilder::Point3D(const Point &point) {
  Big16(point.x);
  Big16(point.y);
  Big16(point.z);
  bytes_.insert(bytes_.end(), {point.status, point.colorIndex});
  return *this;
}

IldaBuilder &IldaBuilder::Point2D(const Point &point) {
  Big16(point.x);
  Big16(point.y);
  bytes_.insert(bytes_.end(), {point.status, point.colorIndex});
  return *this;
}

IldaBuilder &IldaBuilder::Colour(const Rgb &colour) {
  bytes_.insert(bytes_.end(), colour.begin(), colour.end());
  return *this;
}

IldaBuilder &IldaBuilder::Raw(std::initializer_list<std::uint8_t> bytes) {
  bytes_.insert(bytes_.end(), bytes);
  return *this;
}

std::span<const std::uint8_t> IldaBuilder::BytesWithout(std::size_t count) const {
  if (count > bytes_.size()) {
    throw std::invalid_argument("cannot cut more bytes than the image holds");
  }
  return Bytes().first(bytes_.size() - count);
}

void IldaBuilder::Big16(std::int16_t value) {
  const auto bits = static_cast<std::uint16_t>(value);
  bytes_.push_back(static_cast<std::uint8_t>(bits >> 8));
  bytes_.push_back(static_cast<std::uint8_t>(bits & 0xFFu));
}

void IldaBuilder::Text8(std::string_view text) {
  if (text.size() > 8) {
    throw std::invalid_argument("ILDA names have at most 8 characters");
  }
  bytes_.insert(bytes_.end(), text.begin(), text.end());
  bytes_.insert(bytes_.end(), 8 - text.size(), 0);
}

}  // namespace qln::test
