// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "common/Expected.h"
#include "output/Clock.h"
#include "output/Connection.h"
#include "output/etherdream/CommandName.h"
#include "output/etherdream/DacReply.h"

namespace qln::output::etherdream {

// The longest any wait of a stream goes without looking at its stop: a
// stop must blank the output within milliseconds, whatever was awaited.
inline constexpr std::chrono::milliseconds kStopSlice{2};

// The host's half of the conversation: each command sent and its reply
// awaited, so that the reply always answers the command before it. Every
// failure is noted in words where it is found.
class DacExchange {
 public:
  DacExchange(Connection &connection, Clock &clock, std::chrono::milliseconds replyTimeout,
              std::uint16_t bufferCapacity, const std::atomic<bool> &stop) noexcept;

  // The status the DAC sends as the host connects.
  Expected<DacReply> Greeting() noexcept;
  // Sends `command`, whose first byte names it, and returns the reply to
  // it: TimedOut when none comes within the reply timeout, BadReply when it
  // is none the protocol knows, answers another command or reports more
  // points than the buffer holds. The replies still owed to commands whose
  // wait was cut short come first and are passed over.
  //
  // A stop set while any reply but the stop command's is awaited ends the
  // wait at once, with TimedOut left unnoted and Interrupted() true, so that
  // the stop command can go out without waiting for a slow DAC.
  Expected<DacReply> Send(std::span<const std::uint8_t> command) noexcept;
  // Whether the last wait was ended by the stop rather than by the DAC.
  bool Interrupted() const noexcept { return interrupted_; }

 private:
  // `command`: the command byte the reply must echo, if any.
  Expected<DacReply> AwaitReply(const char *awaited, std::optional<std::uint8_t> command) noexcept;
  // The rest of the next reply's bytes, by `deadline`, into held_.
  Status ReceiveReply(const char *awaited, Clock::TimePoint deadline, bool stoppable) noexcept;

  Connection &connection_;
  Clock &clock_;
  std::chrono::milliseconds replyTimeout_;
  std::uint16_t bufferCapacity_;
  const std::atomic<bool> &stop_;

  // A reply as far as it has come, kept across a wait the stop cut short.
  std::array<std::uint8_t, DacReply::kSize> held_{};
  std::size_t heldBytes_ = 0;
  // Replies the DAC has yet to send: the greeting before any command.
  std::uint32_t owed_ = 1;
  bool interrupted_ = false;
};

// DacRefused, noted in words of its own for each refusal: a full buffer
// (or queue of rates), an invalid command, an emergency stop.
Unexpected Refusal(const DacReply &reply) noexcept;

}  // namespace qln::output::etherdream
