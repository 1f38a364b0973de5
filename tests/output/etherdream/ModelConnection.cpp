// SPDX-License-Identifier: MIT
#include "ModelConnection.h"

#include <algorithm>
#include <chrono>

#include "common/FailureText.h"
#include "output/etherdream/DacReply.h"

namespace qln::output::etherdream::test {

using namespace std::chrono_literals;

ModelConnection::ModelConnection(DacModel &model, FakeClock &clock, Fault fault, int faultFrom)
    : model_(model), clock_(clock), fault_(fault), faultFrom_(faultFrom) {
  model_.Connect();
  const auto greeting = model_.Replies();
  replies_.assign(greeting.begin(), greeting.end());
  model_.TakeReplies(greeting.size());
}

bool ModelConnection::Faulty() noexcept {
  const bool faulty = fault_ != Fault::None && static_cast<int>(sent_.size()) >= faultFrom_ &&
                      (fault_ != Fault::FullOnce || static_cast<int>(sent_.size()) == faultFrom_);
  if (faulty && static_cast<int>(sent_.size()) == faultFrom_) {
    faultAt_ = clock_.Now();
    struck_ = true;
  }
  return faulty;
}

Status ModelConnection::Lost() noexcept {
  NoteFailure("the DAC closed the connection");
  return Unexpected{Cause::ConnectionLost};
}

Status ModelConnection::Send(std::span<const std::uint8_t> bytes) noexcept {
  if (closed_) {
    return Lost();
  }
  const std::uint8_t command = bytes.empty() ? std::uint8_t{0} : bytes[0];
  sent_.push_back({command, clock_.Now()});
  const bool faulty = Faulty();
  if (faulty && fault_ == Fault::Closes) {
    closed_ = true;
    model_.Disconnect();
    return Lost();
  }
  if (faulty && fault_ == Fault::Vanishes) {
    closed_ = true;
    return Lost();
  }
  if (faulty && (fault_ == Fault::FullOnce || fault_ == Fault::StaysFull)) {
    model_.CatchUp();
    const DacReply full{.response = Response::Full, .command = command, .status = model_.Status()};
    std::vector<std::uint8_t> reply(DacReply::kSize);
    ByteWriter writer{std::span<std::uint8_t>(reply)};
    (void)full.Write(writer);
    replies_.insert(replies_.end(), reply.begin(), reply.end());
    return {};
  }
  if ((faulty && fault_ == Fault::StallsOnce && static_cast<int>(sent_.size()) == faultFrom_) ||
      (faulty && fault_ == Fault::StallsTheStop && command == 's')) {
    clock_.Advance(100ms);
  }
  if (faulty && fault_ == Fault::RunsDry && command == 'd') {
    model_.CatchUp();
    const DacStatus status = model_.Status();
    if (status.playback == PlaybackState::Playing) {
      // Past the last point's time and the next one's.
      clock_.Advance(Clock::Duration((status.bufferFullness + 1ll) * 1'000'000'000 / status.pointRate + 1));
    }
  }
  if (faulty && fault_ == Fault::RepliesLate && static_cast<int>(sent_.size()) == faultFrom_) {
    repliesFrom_ = clock_.Now() + 200ms;
  }
  silent_ = silent_ || (faulty && fault_ == Fault::FallsSilent);
  // The model holds its replies until they are read, and this connection
  // reads them all after every command, so it always takes the whole.
  const std::size_t taken = model_.Receive(bytes);
  const auto replies = model_.Replies();
  std::vector<std::uint8_t> fresh(replies.begin(), replies.end());
  model_.TakeReplies(replies.size());
  if (taken != bytes.size()) {
    fresh.clear();
  }
  if (faulty && !fresh.empty()) {
    switch (fault_) {
      case Fault::AnswersInvalid:
        fresh[0] = static_cast<std::uint8_t>(Response::Invalid);
        break;
      case Fault::AnswersStopCondition:
        fresh[0] = static_cast<std::uint8_t>(Response::StopCondition);
        break;
      case Fault::AnswersFull:
        fresh[0] = static_cast<std::uint8_t>(Response::Full);
        break;
      case Fault::AnswersGarbage:
        fresh[0] = 'X';
        break;
      case Fault::AnswersOtherCommand:
        fresh[1] = '?';
        break;
      case Fault::ReportsOverfull:
        fresh[2 + 10] = 0xFF;
        fresh[2 + 11] = 0xFF;
        break;
      case Fault::ReportsIdleAndEmpty:
        // An acknowledgement whose status is all idle: playback, its flags,
        // the fullness and the points played.
        fresh[0] = static_cast<std::uint8_t>(Response::Ack);
        fresh[2 + 2] = static_cast<std::uint8_t>(PlaybackState::Idle);
        std::fill(fresh.begin() + 2 + 6, fresh.begin() + 2 + 8, std::uint8_t{0});
        std::fill(fresh.begin() + 2 + 10, fresh.begin() + 2 + 12, std::uint8_t{0});
        std::fill(fresh.begin() + 2 + 16, fresh.begin() + 2 + 20, std::uint8_t{0});
        break;
      default:
        break;
    }
  }
  if (!silent_) {
    replies_.insert(replies_.end(), fresh.begin(), fresh.end());
  }
  return {};
}

bool ModelConnection::AwaitReplies(std::size_t count, Clock::TimePoint deadline) noexcept {
  if (clock_.Now() < repliesFrom_) {
    clock_.SleepUntil(std::min(deadline, repliesFrom_));
  }
  if (silent_ || clock_.Now() < repliesFrom_ || replies_.size() < count) {
    clock_.SleepUntil(deadline);
    NoteFailure("nothing arrived by the deadline");
    return false;
  }
  return true;
}

Status ModelConnection::Receive(std::span<std::uint8_t> bytes, Clock::TimePoint deadline) noexcept {
  if (closed_) {
    return Lost();
  }
  if (!AwaitReplies(bytes.size(), deadline)) {
    return Unexpected{Cause::TimedOut};
  }
  std::copy_n(replies_.begin(), bytes.size(), bytes.begin());
  replies_.erase(replies_.begin(), replies_.begin() + static_cast<std::ptrdiff_t>(bytes.size()));
  return {};
}

Expected<std::size_t> ModelConnection::ReceiveSome(std::span<std::uint8_t> bytes, Clock::TimePoint deadline) noexcept {
  if (closed_) {
    return Unexpected{Lost().error()};
  }
  if (bytes.empty() || !AwaitReplies(1, deadline)) {
    return Unexpected{Cause::TimedOut};
  }
  const std::size_t count = std::min(bytes.size(), replies_.size());
  std::copy_n(replies_.begin(), count, bytes.begin());
  replies_.erase(replies_.begin(), replies_.begin() + static_cast<std::ptrdiff_t>(count));
  return count;
}

}  // namespace qln::output::etherdream::test
