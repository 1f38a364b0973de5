// SPDX-License-Identifier: MIT
#include "output/etherdream/DacExchange.h"

#include <array>

#include "common/FailureText.h"
#include "output/etherdream/CommandBytes.h"

namespace qln::output::etherdream {

DacExchange::DacExchange(Connection &connection, Clock &clock, std::chrono::milliseconds replyTimeout,
                         std::uint16_t bufferCapacity) noexcept
    : connection_(connection), clock_(clock), replyTimeout_(replyTimeout), bufferCapacity_(bufferCapacity) {}

// A DAC may fill the greeting's command byte as it likes, since no command
// came before it.
Expected<DacReply> DacExchange::Greeting() noexcept { return AwaitReply("its status on connecting", std::nullopt); }

Expected<DacReply> DacExchange::Send(std::span<const std::uint8_t> command) noexcept {
  if (const Status sent = connection_.Send(command); !sent) {
    return Unexpected{sent.error()};
  }
  return AwaitReply(CommandName(command[0]), command[0]);
}

Expected<DacReply> DacExchange::AwaitReply(const char *awaited, std::optional<std::uint8_t> command) noexcept {
  std::array<std::uint8_t, DacReply::kSize> bytes{};
  if (const Status received = connection_.Receive(bytes, clock_.Now() + replyTimeout_); !received) {
    // The connection knows only that its deadline passed; here it is known
    // what was waited for.
    if (received.error() == Cause::TimedOut) {
      NoteFailure("no reply from the DAC to %s within %lld ms", awaited, static_cast<long long>(replyTimeout_.count()));
    }
    return Unexpected{received.error()};
  }
  ByteReader reader{std::span<const std::uint8_t>(bytes)};
  const Expected<DacReply> reply = DacReply::Parse(reader);
  if (!reply) {
    NoteFailure("the DAC's reply to %s is not one the protocol knows (it begins 0x%02X 0x%02X)", awaited, bytes[0],
                bytes[1]);
    return Unexpected{Cause::BadReply};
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

const char *CommandName(std::uint8_t command) noexcept {
  switch (command) {
    case command::kPrepare:
      return "the prepare command";
    case command::kBegin:
      return "the begin command";
    case command::kQueueRate:
      return "the queue rate command";
    case command::kData:
      return "the data command";
    case command::kStop:
      return "the stop command";
    case command::kEmergencyStop:
    case command::kEmergencyStopAlt:
      return "the emergency stop command";
    case command::kClearEmergencyStop:
      return "the clear emergency stop command";
    case command::kPing:
      return "the ping";
    default:
      return "an unknown command";
  }
}

Unexpected Refusal(const DacReply &reply) noexcept {
  if (reply.response == Response::StopCondition) {
    NoteFailure("the DAC refused %s (its light engine is in emergency stop)", CommandName(reply.command));
  } else {
    NoteFailure("the DAC refused %s (invalid)", CommandName(reply.command));
  }
  return Unexpected{Cause::DacRefused};
}

}  // namespace qln::output::etherdream
