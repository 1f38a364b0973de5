// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "output/helios/UsbTransfers.h"

// The Helios laser DAC's USB face, as its maker's SDK documents it: one
// interface whose alternate setting 1 has a bulk endpoint for frames and
// a pair of interrupt endpoints for short commands and their replies.
namespace qln::output::helios {

inline constexpr std::uint16_t kVendor = 0x1209;
inline constexpr std::uint16_t kProduct = 0xE500;
inline constexpr std::uint8_t kInterface = 0;
inline constexpr std::uint8_t kAlternateSetting = 1;

inline constexpr UsbEndpoint kFrameEndpoint{0x02, UsbTransferType::Bulk};
inline constexpr UsbEndpoint kCommandEndpoint{0x06, UsbTransferType::Interrupt};
inline constexpr UsbEndpoint kReplyEndpoint{0x83, UsbTransferType::Interrupt};

// The rates its firmware plays, in points a second: the rate travels in 16
// bits.
inline constexpr std::uint32_t kFastestRate = 65535;
inline constexpr std::uint32_t kSlowestRate = 7;
// The most points a frame holds: the firmware's buffer takes 4096, the
// maker's SDK sends one fewer.
inline constexpr std::uint32_t kMostFramePoints = 4095;

// A command is two bytes, its code and a value; each that asks something
// is answered on the reply endpoint by a reply that starts with its code
// with bit 7 set.
enum class CommandCode : std::uint8_t {
  Stop = 0x01,             // blanks at once and drops what it holds
  Shutter = 0x02,          // value 1 opens the shutter, 0 closes it
  Status = 0x03,           // answered: whether a frame may be sent
  FirmwareVersion = 0x04,  // answered: the firmware's version
  Name = 0x05,             // answered: the name the device was given
};

inline constexpr std::uint8_t kReplyBit = 0x80;
// The longest reply: the name's.
inline constexpr std::size_t kLongestReply = 32;

inline constexpr std::array<std::uint8_t, 2> CommandBytes(CommandCode code, std::uint8_t value = 0) noexcept {
  return {static_cast<std::uint8_t>(code), value};
}

}  // namespace qln::output::helios
