// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>

#include "common/Expected.h"
#include "output/Clock.h"
#include "output/Connection.h"
#include "output/etherdream/DacReply.h"

namespace qln::output::etherdream {

// The host's half of the conversation: each command sent and its reply
// awaited, so that the reply always answers the command before it. Every
// failure is noted in words where it is found.
class DacExchange {
 public:
  DacExchange(Connection &connection, Clock &clock, std::chrono::milliseconds replyTimeout,
              std::uint16_t bufferCapacity) noexcept;

  // The status the DAC sends as the host connects.
  Expected<DacReply> Greeting() noexcept;
  // Sends `command`, whose first byte names it, and returns the reply to
  // it: TimedOut when none comes within the reply timeout, BadReply when it
  // is none the protocol knows, answers another command or reports more
  // points than the buffer holds.
  Expected<DacReply> Send(std::span<const std::uint8_t> command) noexcept;

 private:
  // `command`: the command byte the reply must echo, if any.
  Expected<DacReply> AwaitReply(const char *awaited, std::optional<std::uint8_t> command) noexcept;

  Connection &connection_;
  Clock &clock_;
  std::chrono::milliseconds replyTimeout_;
  std::uint16_t bufferCapacity_;
};

// The command's name as a failure says it: "the data command".
const char *CommandName(std::uint8_t command) noexcept;

// DacRefused, noted, for an Invalid or StopCondition reply.
Unexpected Refusal(const DacReply &reply) noexcept;

}  // namespace qln::output::etherdream
