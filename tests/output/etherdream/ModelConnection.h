// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "output/Connection.h"
#include "output/FakeClock.h"
#include "output/etherdream/DacModel.h"

namespace qln::output::etherdream::test {

using output::test::FakeClock;

// What a DAC does wrong from one command on.
enum class Fault : std::uint8_t {
  None,
  AnswersInvalid,        // replies 'I' while it plays on
  AnswersStopCondition,  // replies '!'
  AnswersGarbage,        // a reply none the protocol knows
  AnswersOtherCommand,   // the reply echoes a command not sent
  ReportsOverfull,       // a fullness beyond the buffer
  ReportsIdleAndEmpty,   // acknowledges every command, its buffer always empty and idle, nothing ever played
  AnswersFull,           // replies 'F' while it plays on
  FullOnce,              // takes nothing and replies 'F', once
  StaysFull,             // takes nothing and replies 'F', from then on
  FallsSilent,           // takes the commands and never replies
  StallsOnce,            // holds one command back for 100 ms, as a busy network may
  StallsTheStop,         // holds the stop command back for 100 ms
  RepliesLate,           // its replies, from that command's on, come 200 ms late, once
  RunsDry,               // its buffer runs out before each data command that finds it playing
  Closes,                // closes the connection
  Vanishes,              // the link is gone: nothing more reaches the DAC, and it is not told
};

struct SentCommand {
  std::uint8_t command;
  Clock::TimePoint at;
};

// A TCP connection to a DacModel in the same process, on the same fake
// clock: the model answers as soon as a command arrives; time passes only
// while the stream sleeps or waits for a reply that does not come. From
// command `faultFrom` on (the first is 1) the DAC does what `fault` says.
class ModelConnection final : public Connection {
 public:
  ModelConnection(DacModel &model, FakeClock &clock, Fault fault = Fault::None, int faultFrom = 1);

  Status Send(std::span<const std::uint8_t> bytes) noexcept override;
  Status Receive(std::span<std::uint8_t> bytes, Clock::TimePoint deadline) noexcept override;
  Expected<std::size_t> ReceiveSome(std::span<std::uint8_t> bytes, Clock::TimePoint deadline) noexcept override;

  // Every command sent, those that never reached the DAC too.
  const std::vector<SentCommand> &Sent() const { return sent_; }
  // Whether the fault has struck, and when it first did.
  bool Struck() const { return struck_; }
  Clock::TimePoint FaultAt() const { return faultAt_; }

 private:
  bool Faulty() noexcept;
  Status Lost() noexcept;
  // Waits for `count` bytes of reply by `deadline`: false when they do not come.
  bool AwaitReplies(std::size_t count, Clock::TimePoint deadline) noexcept;

  DacModel &model_;
  FakeClock &clock_;
  Fault fault_;
  int faultFrom_;
  std::vector<SentCommand> sent_;
  std::vector<std::uint8_t> replies_;
  Clock::TimePoint faultAt_{};
  bool struck_ = false;
  Clock::TimePoint repliesFrom_{};
  bool silent_ = false;
  bool closed_ = false;
};

}  // namespace qln::output::etherdream::test
