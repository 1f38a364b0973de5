#include "support/ZpmBuilder.h"

#include <algorithm>

namespace qln::test {

namespace {

constexpr std::size_t kNameLength = 50;
constexpr std::size_t kMovieReserved = 100;
constexpr std::size_t kFrameReserved = 30;

}  // namespace

ZpmBuilder &ZpmBuilder::Movie(std::uint16_t frameCount, std::string_view name) {
  bytes_.push_back('M');
  bytes_.push_back('C');
  Put16(frameCount);
  PutName(name);
  PutZeros(kMovieReserved);
  return *this;
}

ZpmBuilder &ZpmBuilder::Frame(std::uint16_t pointCount, std::string_view name, std::uint16_t word1,
                              std::uint16_t word2) {
  bytes_.push_back('F');
  bytes_.push_back('C');
  Put16(pointCount);
  Put16(word1);
  Put16(word2);
  PutName(name);
  PutZeros(kFrameReserved);
  return *this;
}

ZpmBuilder &ZpmBuilder::Point(std::int16_t x, std::int16_t y, std::int16_t z, std::uint8_t r, std::uint8_t g,
                              std::uint8_t b, std::uint8_t flags) {
  Put16(static_cast<std::uint16_t>(x));
  Put16(static_cast<std::uint16_t>(y));
  Put16(static_cast<std::uint16_t>(z));
  bytes_.insert(bytes_.end(), {r, g, b, flags});
  return *this;
}

void ZpmBuilder::Put16(std::uint16_t value) {
  bytes_.push_back(static_cast<std::uint8_t>(value & 0xFFu));
  bytes_.push_back(static_cast<std::uint8_t>(value >> 8));
}

void ZpmBuilder::PutName(std::string_view name) {
  const std::string_view kept = name.substr(0, std::min(name.size(), kNameLength));
  bytes_.insert(bytes_.end(), kept.begin(), kept.end());
  PutZeros(kNameLength - kept.size());
}

void ZpmBuilder::PutZeros(std::size_t count) { bytes_.insert(bytes_.end(), count, 0); }

}  // namespace qln::test
