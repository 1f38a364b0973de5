// SPDX-License-Identifier: MIT
#include "output/lasercube/FullInfo.h"

#include <algorithm>

#include "common/ByteOrder.h"
#include "output/lasercube/CommandBytes.h"

namespace qln::output::lasercube {
namespace {

// Where each field lies; the bytes between them are reserved.
constexpr std::size_t kVersionAt = 2;
constexpr std::size_t kFirmwareAt = 3;
constexpr std::size_t kFlagsAt = 5;
constexpr std::size_t kRateAt = 10;
constexpr std::size_t kMaxRateAt = 14;
constexpr std::size_t kFreeAt = 19;
constexpr std::size_t kSizeAt = 21;
constexpr std::size_t kBatteryAt = 23;
constexpr std::size_t kTemperatureAt = 24;
constexpr std::size_t kConnectionAt = 25;
constexpr std::size_t kSerialAt = 26;
constexpr std::size_t kAddressAt = 32;
constexpr std::size_t kModelNumberAt = 37;
constexpr std::size_t kNameAt = 38;
// 38 + 26 = 64: moving the name or resizing it alone stops the build, before the loops over it
// could run past the datagram.
static_assert(kNameAt + FullInfo::kNameSize == FullInfo::kSize);

constexpr std::uint8_t kLayoutVersion = 0;
constexpr std::uint8_t kOutputOnFlag = 0x01;

}  // namespace

// Clearing first leaves nothing of a longer earlier name. At most 26 of the 27 characters are then
// written, so the last stays zero, which ModelName() needs to find the end.
void FullInfo::SetModelName(std::string_view name) noexcept {
  modelName.fill('\0');
  std::copy_n(name.begin(), std::min(name.size(), kNameSize), modelName.begin());
}

Expected<FullInfo> FullInfo::Parse(ByteReader &reader) noexcept {
  const auto bytes = reader.Take(kSize);
  if (bytes.empty() || bytes[0] != command::kGetFullInfo || bytes[1] != result::kDone ||
      bytes[kVersionAt] != kLayoutVersion) {
    return Unexpected{Cause::Malformed};
  }
  FullInfo info;
  info.firmwareMajor = bytes[kFirmwareAt];
  info.firmwareMinor = bytes[kFirmwareAt + 1];
  // The other flag bits are dropped here, and Write sends them as 0.
  info.outputOn = (bytes[kFlagsAt] & kOutputOnFlag) != 0;
  info.rate = LoadLE32(bytes, kRateAt);
  info.maxRate = LoadLE32(bytes, kMaxRateAt);
  info.bufferFree = LoadLE16(bytes, kFreeAt);
  info.bufferSize = LoadLE16(bytes, kSizeAt);
  info.batteryPercent = bytes[kBatteryAt];
  // The byte is a signed value: 0xF6 reads as -10, not 246.
  info.temperature = static_cast<std::int8_t>(bytes[kTemperatureAt]);
  info.connectionType = bytes[kConnectionAt];
  std::copy_n(bytes.begin() + kSerialAt, info.serial.size(), info.serial.begin());
  // The address reads as it is written, a.b.c.d.
  info.address = LoadBE32(bytes, kAddressAt);
  info.modelNumber = bytes[kModelNumberAt];
  // Stops at the first zero byte, so whatever follows it cannot make two equal names compare
  // different. A name of all 26 bytes has no zero on the wire; the untouched 27th character ends
  // it.
  for (std::size_t i = 0; i < kNameSize && bytes[kNameAt + i] != 0; ++i) {
    info.modelName[i] = static_cast<char>(bytes[kNameAt + i]);
  }
  return info;
}

bool FullInfo::Write(ByteWriter &writer) const noexcept {
  const auto bytes = writer.Take(kSize);
  if (bytes.empty()) {
    return false;
  }
  // The reserved bytes must go out as zeros, not as what the caller's buffer held before.
  std::ranges::fill(bytes, std::uint8_t{0});
  bytes[0] = command::kGetFullInfo;
  bytes[1] = result::kDone;
  bytes[kVersionAt] = kLayoutVersion;
  bytes[kFirmwareAt] = firmwareMajor;
  bytes[kFirmwareAt + 1] = firmwareMinor;
  bytes[kFlagsAt] = outputOn ? kOutputOnFlag : std::uint8_t{0};
  StoreLE32(bytes, kRateAt, rate);
  StoreLE32(bytes, kMaxRateAt, maxRate);
  StoreLE16(bytes, kFreeAt, bufferFree);
  StoreLE16(bytes, kSizeAt, bufferSize);
  bytes[kBatteryAt] = batteryPercent;
  bytes[kTemperatureAt] = static_cast<std::uint8_t>(temperature);
  bytes[kConnectionAt] = connectionType;
  std::ranges::copy(serial, bytes.begin() + kSerialAt);
  // High half first, each half big-endian, against the order of the other numbers: 0x0A0B0C0D goes
  // out as 0A 0B 0C 0D, as Parse reads it.
  StoreBE16(bytes, kAddressAt, static_cast<std::uint16_t>(address >> 16));
  StoreBE16(bytes, kAddressAt + 2, static_cast<std::uint16_t>(address & 0xFFFFu));
  bytes[kModelNumberAt] = modelNumber;
  // The 27th character, the ending zero, has no place in the datagram and is left out.
  for (std::size_t i = 0; i < kNameSize; ++i) {
    bytes[kNameAt + i] = static_cast<std::uint8_t>(modelName[i]);
  }
  return true;
}

}  // namespace qln::output::lasercube
