#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace qln::test {

// Builds a ZPM file image record by record, so a test states exactly which
// bytes the reader is given. Names fill the 50-byte areas, cut or zero-filled;
// reserved bytes are zero. Damage is done afterwards through Bytes().
class ZpmBuilder {
 public:
  ZpmBuilder &Movie(std::uint16_t frameCount, std::string_view name = "");
  ZpmBuilder &Frame(std::uint16_t pointCount, std::string_view name = "", std::uint16_t word1 = 0,
                    std::uint16_t word2 = 0);
  ZpmBuilder &Point(std::int16_t x, std::int16_t y, std::int16_t z, std::uint8_t r, std::uint8_t g,
                    std::uint8_t b, std::uint8_t flags);

  std::vector<std::uint8_t> &Bytes() { return bytes_; }
  std::span<const std::uint8_t> Image() const { return bytes_; }

 private:
  void Put16(std::uint16_t value);
  void PutName(std::string_view name);
  void PutZeros(std::size_t count);

  std::vector<std::uint8_t> bytes_;
};

}  // namespace qln::test
