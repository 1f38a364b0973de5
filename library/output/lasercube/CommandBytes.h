// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

// The byte each datagram to a LaserCube opens with, and the result byte
// its answers carry second.
namespace qln::output::lasercube {

namespace command {
inline constexpr std::uint8_t kGetAlive = 0x27;
inline constexpr std::uint8_t kGetFullInfo = 0x77;
// With 1, every sample packet is answered with the free buffer; with 0 not.
inline constexpr std::uint8_t kEnableBufferReplies = 0x78;
// With 1 the lasers may light, with 0 they are off whatever the samples say.
inline constexpr std::uint8_t kSetOutput = 0x80;
// With the rate in samples a second, 32 bits.
inline constexpr std::uint8_t kSetRate = 0x82;
// Answered with the free buffer; the data port's answers open with it too.
inline constexpr std::uint8_t kGetFreeSamples = 0x8A;
inline constexpr std::uint8_t kClearBuffer = 0x8D;
// The samples, on the data port.
inline constexpr std::uint8_t kSampleData = 0xA9;
}  // namespace command

namespace result {
inline constexpr std::uint8_t kDone = 0x00;
// Anything else: the command failed. This side answers its refusals so.
inline constexpr std::uint8_t kFailed = 0x01;
}  // namespace result

// The words for a command in what is said of it: "the rate command".
const char *CommandName(std::uint8_t command) noexcept;

}  // namespace qln::output::lasercube
