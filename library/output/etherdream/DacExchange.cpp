// SPDX-License-Identifier: MIT
#include "output/etherdream/DacExchange.h"

#include <algorithm>

#include "common/FailureText.h"
#include "output/etherdream/CommandBytes.h"

namespace qln::output::etherdream {

DacExchange::DacExchange(Connection &connection, Clock &clock, std::chrono::milliseconds replyTimeout,
                         std::uint16_t bufferCapacity, const std::atomic<bool> &stop) noexcept
    : connection_(connection),
      clock_(clock),
      replyTimeout_(replyTimeout),
      bufferCapacity_(bufferCapacity),
      stop_(stop) {}

// A DAC may fill the greeting's command byte as it likes, since no command
// came before it.
Expected<DacReply> DacExchange::Greeting() noexcept { return AwaitReply("its status on connecting", std::nullopt); }

Expected<DacReply> DacExchange::Send(std::span<const std::uint8_t> command) noexcept {
  if (const Status sent = connection_.Send(command); !sent) {
    return Unexpected{sent.error()};
  }
  ++owed_;
  return AwaitReply(CommandName(command[0]), command[0]);
}

Expected<DacReply> DacExchange::AwaitReply(const char *awaited, std::optional<std::uint8_t> command) noexcept {
  interrupted_ = false;
  // The stop command is what a stop waits for.
  const bool stoppable = command != command::kStop;
  const Clock::TimePoint deadline = clock_.Now() + replyTimeout_;
  for (;;) {
    if (const Status received = ReceiveReply(awaited, deadline, stoppable); !received) {
      return Unexpected{received.error()};
    }
    heldBytes_ = 0;
    --owed_;
    ByteReader reader{std::span<const std::uint8_t>(held_)};
    const Expected<DacReply> reply = DacReply::Parse(reader);
    if (!reply) {
      NoteFailure("the DAC's reply to %s is not one the protocol knows (it begins 0x%02X 0x%02X)", awaited, held_[0],
                  held_[1]);
      return Unexpected{Cause::BadReply};
    }
    if (owed_ > 0) {
      // The answer to a command whose wait was cut short.
      continue;
    }
    if (command && reply->command != *command) {
      NoteFailure("the DAC answered command 0x%02X when %s was sent", reply->command, awaited);
      return Unexpected{Cause::BadReply};
    }
    if (reply->status.bufferFullness > bufferCapacity_) {
      NoteFailure("the DAC reports %u points in its buffer of %u", unsigned{reply->status.bufferFullness},
                  unsigned{bufferCapacity_});
      return Unexpected{Cause::BadReply};
    }
    return reply;
  }
}

Status DacExchange::ReceiveReply(const char *awaited, Clock::TimePoint deadline, bool stoppable) noexcept {
  while (heldBytes_ < held_.size()) {
    const Clock::TimePoint now = clock_.Now();
    if (stoppable && stop_.load(std::memory_order_relaxed)) {
      interrupted_ = true;
      return Unexpected{Cause::TimedOut};
    }
    if (now >= deadline) {
      NoteFailure("no reply from the DAC to %s within %lld ms", awaited, static_cast<long long>(replyTimeout_.count()));
      return Unexpected{Cause::TimedOut};
    }
    const Expected<std::size_t> got = connection_.ReceiveSome(std::span<std::uint8_t>(held_).subspan(heldBytes_),
                                                              std::min(deadline, now + kStopSlice));
    if (got) {
      heldBytes_ += *got;
    } else if (got.error() != Cause::TimedOut) {
      return Unexpected{got.error()};
    }
  }
  return {};
}

Unexpected Refusal(const DacReply &reply) noexcept {
  const char *why = "invalid";
  if (reply.response == Response::StopCondition) {
    why = "its light engine is in emergency stop";
  } else if (reply.response == Response::Full) {
    why = reply.command == command::kQueueRate ? "its queue of rates is full" : "its buffer is full";
  }
  NoteFailure("the DAC refused %s (%s)", CommandName(reply.command), why);
  return Unexpected{Cause::DacRefused};
}

}  // namespace qln::output::etherdream
