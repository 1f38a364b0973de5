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
  FullOnce,              // takes nothing and replies 'F', once
  StaysFull,             // takes nothing and replies 'F', from then on
  FallsSilent,           // takes the commands and never replies
  StallsOnce,            // holds one command back for 100 ms, as a busy network may
  Closes,                // closes the connection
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

  const std::vector<SentCommand> &Sent() const { return sent_; }
  // When the fault first struck.
  Clock::TimePoint FaultAt() const { return faultAt_; }

 private:
  bool Faulty() noexcept;
  Status Lost() noexcept;

  DacModel &model_;
  FakeClock &clock_;
  Fault fault_;
  int faultFrom_;
  std::vector<SentCommand> sent_;
  std::vector<std::uint8_t> replies_;
  Clock::TimePoint faultAt_{};
  bool silent_ = false;
  bool closed_ = false;
};

}  // namespace qln::output::etherdream::test
