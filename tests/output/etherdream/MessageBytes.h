// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace qln::output::etherdream::test {

// Message bytes written out as the protocol lays them: fields in order,
// multi-byte ones little endian.
class MessageBytes {
 public:
  MessageBytes &U8(std::uint8_t value) {
    bytes_.push_back(value);
    return *this;
  }
  MessageBytes &U16(std::uint16_t value) {
    return U8(static_cast<std::uint8_t>(value)).U8(static_cast<std::uint8_t>(value >> 8));
  }
  MessageBytes &U32(std::uint32_t value) {
    return U16(static_cast<std::uint16_t>(value)).U16(static_cast<std::uint16_t>(value >> 16));
  }
  MessageBytes &Bytes(std::initializer_list<std::uint8_t> values) {
    bytes_.insert(bytes_.end(), values);
    return *this;
  }
  MessageBytes &Append(const std::vector<std::uint8_t> &more) {
    bytes_.insert(bytes_.end(), more.begin(), more.end());
    return *this;
  }
  const std::vector<std::uint8_t> &Get() const { return bytes_; }
  operator const std::vector<std::uint8_t> &() const { return bytes_; }

 private:
  std::vector<std::uint8_t> bytes_;
};

// A status of light engine, playback and source states and the other
// fields given, laid out byte by byte.
inline MessageBytes StatusBytes(std::uint8_t lightEngine, std::uint8_t playback, std::uint8_t source,
                                std::uint16_t fullness = 0, std::uint32_t rate = 0, std::uint32_t count = 0) {
  return MessageBytes()
      .U8(0)
      .U8(lightEngine)
      .U8(playback)
      .U8(source)
      .U16(0)
      .U16(0)
      .U16(0)
      .U16(fullness)
      .U32(rate)
      .U32(count);
}

}  // namespace qln::output::etherdream::test
