// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "common/ByteCursor.h"
#include "common/Expected.h"

namespace qln::output::lasercube {

// What a LaserCube answers the info request on its command port: who it
// is, what it takes and how it stands, 64 bytes, little-endian, in the
// layout of version 0 (the only one there is; a device of another answers
// in words this side cannot read, so its answer does not parse).
struct FullInfo {
  static constexpr std::size_t kSize = 64;
  // The model's name fills the datagram's last bytes, ended by a zero byte
  // when it is shorter.
  static constexpr std::size_t kNameSize = 26;

  std::uint8_t firmwareMajor = 0;
  std::uint8_t firmwareMinor = 0;
  bool outputOn = false;
  // Samples a second: the rate it shows at, and the fastest it takes.
  std::uint32_t rate = 0;
  std::uint32_t maxRate = 0;
  // Its buffer of samples: how much of it is free, and all of it.
  std::uint16_t bufferFree = 0;
  std::uint16_t bufferSize = 0;
  std::uint8_t batteryPercent = 0;
  // Degrees Celsius.
  std::int8_t temperature = 0;
  // 0 unknown, 1 USB, 2 Ethernet, 3 Wi-Fi.
  std::uint8_t connectionType = 0;
  std::array<std::uint8_t, 6> serial{};
  // The address it gives itself, in host order (0 when it says none).
  std::uint32_t address = 0;
  std::uint8_t modelNumber = 0;
  // Always ended by a zero byte here.
  std::array<char, kNameSize + 1> modelName{};

  std::string_view ModelName() const noexcept { return modelName.data(); }
  // The name cut to kNameSize bytes.
  void SetModelName(std::string_view name) noexcept;

  // The whole answer, its command byte and result first: Malformed when it
  // is shorter than kSize, answers another command, says it failed or is
  // of another version.
  static Expected<FullInfo> Parse(ByteReader &reader) noexcept;
  // False, with nothing written, when the writer has no room for it.
  [[nodiscard]] bool Write(ByteWriter &writer) const noexcept;

  bool operator==(const FullInfo &) const = default;
};

}  // namespace qln::output::lasercube
