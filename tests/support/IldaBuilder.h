#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>
#include <vector>

namespace qln::test {

// Builds ILDA file images byte by byte, big-endian as the format wants.
// Whole sections come with consistent counts; the single records let a test
// write inconsistent or truncated data on purpose.
class IldaBuilder {
 public:
  struct Point {
    std::int16_t x = 0;
    std::int16_t y = 0;
    std::int16_t z = 0;  // not written for 2D points
    std::uint8_t status = 0;
    std::uint8_t colorIndex = 0;
  };

  struct FrameHeader {
    std::string_view name = "frame";      // up to 8 characters, padded with NUL
    std::string_view company = "quillon";
    std::int16_t numberOfPoints = 0;
    std::int16_t frameNumber = 0;
    std::int16_t totalFrames = 1;
    std::int8_t scannerHead = 0;
  };

  using Rgb = std::array<std::uint8_t, 3>;

  static constexpr std::uint8_t k3DFrame = 0;
  static constexpr std::uint8_t k2DFrame = 1;
  static constexpr std::uint8_t kPalette = 2;

  // Whole sections. The frame and palette sections set their own counts.
  IldaBuilder &Frame3D(FrameHeader header, const std::vector<Point> &points);
  IldaBuilder &Frame2D(FrameHeader header, const std::vector<Point> &points);
  IldaBuilder &Palette(const std::vector<Rgb> &colours);
  // A 3D frame header with no points, which ends the file.
  IldaBuilder &EndHeader(std::int8_t scannerHead = 0);

  // Single records.
  IldaBuilder &SectionStart(std::uint8_t formatCode, std::string_view magic = "ILDA");
  IldaBuilder &Header(const FrameHeader &header);
  IldaBuilder &PaletteHeader(std::int16_t numberOfColours, std::int16_t paletteNumber = 0);
  IldaBuilder &Point3D(const Point &point);
  IldaBuilder &Point2D(const Point &point);
  IldaBuilder &Colour(const Rgb &colour);
  IldaBuilder &Raw(std::initializer_list<std::uint8_t> bytes);

  std::span<const std::uint8_t> Bytes() const { return bytes_; }
  // The image without its last `count` bytes.
  std::span<const std::uint8_t> BytesWithout(std::size_t count) const;
  std::size_t Size() const { return bytes_.size(); }

 private:
  void Big16(std::int16_t value);
  void Text8(std::string_view text);

  std::vector<std::uint8_t> bytes_;
};

}  // namespace qln::test
