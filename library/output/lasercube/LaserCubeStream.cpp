// SPDX-License-Identifier: MIT
#include "output/lasercube/LaserCubeStream.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <new>
#include <optional>
#include <span>
#include <vector>

#include "common/ByteOrder.h"
#include "common/FailureText.h"
#include "output/PointFeed.h"
#include "output/etherdream/PlayMarks.h"
#include "output/lasercube/BufferAccount.h"
#include "output/lasercube/CommandBytes.h"
#include "output/lasercube/CommandReply.h"
#include "output/lasercube/FreeSamples.h"
#include "output/lasercube/FullInfo.h"
#include "output/lasercube/Ports.h"
#include "output/lasercube/Sample.h"
#include "output/lasercube/SampleHeader.h"
#include "output/net/DacAddress.h"

namespace qln::output::lasercube {
namespace {

using namespace std::chrono_literals;

// The longest a wait goes without looking at `stop` and at what came back.
constexpr Clock::Duration kStopSlice = 1ms;
// A command unanswered this long is sent again: its datagram, or its
// answer's, may have been lost, and every command is safe to repeat.
constexpr Clock::Duration kResendAfter = 200ms;
// The device is asked for its free buffer when nothing else has asked it
// anything for this long (a fifth of the reply timeout when that is
// shorter), so that its silence is known in time.
constexpr Clock::Duration kPollAfter = 100ms;
// Packets sent back to back at most: the device's network takes no more
// at once.
constexpr std::size_t kPacketsPerBatch = 20;
// Answers read at one look, so that a flood of them cannot hold the pacing.
constexpr int kAnswersAtOnce = 32;

constexpr std::size_t kMostDatagram = SampleHeader::kSize + SampleHeader::kMostSamples * Sample::kSize;

class Player {
 public:
  Player(FrameSource &source, Datagrams &commands, Datagrams &data, const Endpoint &device, Clock &clock,
         const StreamSettings &settings, const std::atomic<bool> &stop, PlayStatus &status) noexcept
      : feed_(source, status),
        commands_(commands),
        data_(data),
        device_(device),
        dataPort_{device.address, DataPortOf(device.port)},
        clock_(clock),
        settings_(settings),
        stop_(stop),
        status_(status),
        rate_(settings.pointsPerSecond),
        pollAfter_(std::min<Clock::Duration>(kPollAfter, settings.replyTimeout / 5)) {}

  Status Run() noexcept;

 private:
  Status Prepare() noexcept;
  Status Play() noexcept;
  // The command's answer, sent again while it does not come; with
  // `stoppable`, given up on at once when the stream is stopped.
  Expected<CommandReply> Ask(std::span<const std::uint8_t> command, bool stoppable) noexcept;
  // Asks, and refuses what the device does not do.
  Status Command(std::span<const std::uint8_t> command, bool stoppable) noexcept;
  Status Switch(std::uint8_t command, bool on, bool stoppable) noexcept;
  // Turns the output off and the buffer replies with it: the end of every
  // play that turned them on. With `clear`, the buffer is emptied too.
  Status TurnOff(bool clear) noexcept;
  // Sleeps until the buffer is estimated to hold at most `samples`. One
  // the device says holds `held` samples that it does not play lets a
  // slice pass instead, and ends the play once it has stayed so for the
  // reply timeout.
  Status AwaitDraining(std::uint32_t samples, Clock::TimePoint now, std::uint32_t held) noexcept;
  // After `failure`: the output, if it may be on, told to turn off though
  // the device may not hear, and the play ends with `failure`.
  Status Abandon(Status failure) noexcept;
  // Takes what came back on both sockets, without waiting.
  Status Look() noexcept;
  // Looks, asks for the free buffer when it is time, and fails with
  // TimedOut once the device has been silent for the reply timeout.
  Status Tend() noexcept;
  // Sleeps on the clock until `until`, tending the device, or until the
  // stream is stopped.
  Status SleepUntil(Clock::TimePoint until) noexcept;
  // Takes up to `count` samples from the source for the next batch; after
  // the show's last, the dark tail.
  void Gather(std::uint32_t count) noexcept;
  Status SendBatch() noexcept;
  Status Send(Datagrams &socket, const Endpoint &to, std::span<const std::uint8_t> datagram) noexcept;
  bool Stopped() const noexcept { return stop_.load(std::memory_order_relaxed); }
  const char *Where() const noexcept { return where_.text; }
  long long TimeoutMs() const noexcept { return static_cast<long long>(settings_.replyTimeout.count()); }
  Clock::Duration TimeToShow(std::uint32_t samples) const noexcept {
    return Clock::Duration(static_cast<Clock::Duration::rep>(std::uint64_t{samples} * 1'000'000'000u / rate_));
  }

  PointFeed feed_;
  Datagrams &commands_;
  Datagrams &data_;
  const Endpoint device_;
  const Endpoint dataPort_;
  Clock &clock_;
  const StreamSettings &settings_;
  const std::atomic<bool> &stop_;
  PlayStatus &status_;
  const std::uint32_t rate_;
  const Clock::Duration pollAfter_;
  const net::DottedAddress where_ = net::Dotted(device_.address);

  etherdream::PlayMarks marks_{};
  std::optional<BufferAccount> account_;
  // What the device was told to turn on, whether or not it heard.
  bool repliesMayBeOn_ = false;
  bool outputMayBeOn_ = false;
  bool outputOn_ = false;
  bool sentAny_ = false;
  // The command whose answer is awaited, and the answer when it came.
  std::optional<std::uint8_t> awaiting_;
  std::array<std::uint8_t, FullInfo::kSize> answer_{};
  std::size_t answerLength_ = 0;
  bool answered_ = false;
  Clock::TimePoint lastAnswer_{};
  Clock::TimePoint lastAsked_{};

  std::vector<OutputPoint> gathered_;
  // Since when the buffer has not drained though the device says it holds
  // samples.
  std::optional<Clock::TimePoint> stuckSince_;
  // The next batch, and how many of its samples are the dark tail's.
  std::vector<Sample> batch_;
  std::uint32_t batchTail_ = 0;
  std::uint8_t message_ = 0;
  std::uint8_t frameNumber_ = 0;
  std::array<std::uint8_t, kMostDatagram> datagram_{};
  std::array<std::uint8_t, kMostDatagram> received_{};
};

Status Player::Run() noexcept {
  if (rate_ == 0) {
    NoteFailure("a stream of 0 points a second cannot play");
    return Unexpected{Cause::DacRefused};
  }
  if (device_.port == 0 || device_.port == 0xFFFF) {
    NoteFailure("a LaserCube's command port has its data port above it, which port %u cannot have",
                unsigned{device_.port});
    return Unexpected{Cause::Unreachable};
  }
  lastAnswer_ = clock_.Now();
  Status played = Prepare();
  if (played && Stopped()) {
    played = TurnOff(false);
  } else if (played) {
    try {
      played = Play();
    } catch (const std::bad_alloc &) {
      NoteFailure("no memory for the samples to send");
      played = Unexpected{Cause::OutOfMemory};
    }
  }
  if (!played) {
    return Abandon(played);
  }
  return {};
}

Status Player::Prepare() noexcept {
  const std::array<std::uint8_t, 1> infoRequest{command::kGetFullInfo};
  const Expected<CommandReply> asked = Ask(infoRequest, true);
  if (!asked) {
    if (Stopped()) {
      return {};
    }
    if (asked.error() == Cause::TimedOut) {
      NoteFailure("no LaserCube answers at %s: its info request went unanswered for %lld ms", Where(), TimeoutMs());
    }
    return Unexpected{asked.error()};
  }

  if (!asked->Done()) {
    status_.refusals.fetch_add(1, std::memory_order_relaxed);
    NoteFailure("the LaserCube at %s refused its info request", Where());
    return Unexpected{Cause::DacRefused};
  }
  ByteReader reader(std::span<const std::uint8_t>(answer_).first(answerLength_));
  const Expected<FullInfo> info = FullInfo::Parse(reader);
  if (!info) {
    NoteFailure("the LaserCube at %s answered its info request with %lu bytes that are no info it is known to give",
                Where(), static_cast<unsigned long>(answerLength_));
    return Unexpected{Cause::BadReply};
  }
  if (info->bufferSize == 0) {
    NoteFailure("the LaserCube at %s says its buffer holds no samples", Where());
    return Unexpected{Cause::BadReply};
  }
  if (rate_ > info->maxRate) {
    NoteFailure("the LaserCube at %s shows at most %u points a second, not %u", Where(), info->maxRate, rate_);
    return Unexpected{Cause::DacRefused};
  }
  marks_ = etherdream::PlayMarksFor(rate_, info->bufferSize);
  account_.emplace(info->bufferSize, rate_);
  status_.bufferFullness.store(info->bufferSize - std::min(info->bufferFree, info->bufferSize),
                               std::memory_order_relaxed);
  try {
    batch_.reserve(std::min<std::size_t>(marks_.high, kPacketsPerBatch * SampleHeader::kMostSamples));
    gathered_.reserve(batch_.capacity());
  } catch (const std::bad_alloc &) {
    NoteFailure("no memory for the samples to send");
    return Unexpected{Cause::OutOfMemory};
  }

  std::array<std::uint8_t, 5> rate{command::kSetRate};
  StoreLE32(rate, 1, rate_);
  if (const Status set = Command(rate, true); !set || Stopped()) {
    return set;
  }
  repliesMayBeOn_ = true;
  if (const Status replies = Switch(command::kEnableBufferReplies, true, true); !replies || Stopped()) {
    return replies;
  }
  // Whatever another sender left in the buffer must not show under this
  // play's output.
  const std::array<std::uint8_t, 1> clear{command::kClearBuffer};
  return Command(clear, true);
}

// Ends with the output off: once the show's last sample and half its dark
// tail have played, so that it turns off while the device shows dark
// samples where the show ended, or at once when the stream is stopped.
Status Player::Play() noexcept {
  for (;;) {
    if (Stopped()) {
      return TurnOff(true);
    }
    if (const Status tended = Tend(); !tended) {
      return tended;
    }
    const Clock::TimePoint now = clock_.Now();
    const std::uint32_t estimate = account_->At(now);
    if (batch_.empty()) {
      if (estimate > marks_.low) {
        if (const Status slept = AwaitDraining(marks_.low, now, estimate); !slept) {
          return slept;
        }
        continue;
      }
      Gather(marks_.high - std::min(estimate, marks_.high));
    }
    if (batch_.empty()) {
      Status slept;
      if (!feed_.ShowEnded()) {
        // The source gave only empty frames, or the buffer had no room for
        // a sample: let time pass rather than spin.
        slept = SleepUntil(now + std::max(TimeToShow(marks_.high - marks_.low), kStopSlice));
      } else if (outputOn_ && estimate > marks_.tail / 2) {
        slept = AwaitDraining(marks_.tail / 2, now, estimate);
      } else {
        return TurnOff(false);
      }
      if (!slept) {
        return slept;
      }
      continue;
    }
    if (!outputOn_) {
      outputMayBeOn_ = true;
      if (const Status on = Switch(command::kSetOutput, true, true); !on) {
        return on;
      }
      if (Stopped()) {
        continue;
      }
      outputOn_ = true;
    }
    if (const Status sent = SendBatch(); !sent) {
      return sent;
    }
  }
}

Expected<CommandReply> Player::Ask(std::span<const std::uint8_t> command, bool stoppable) noexcept {
  awaiting_ = command[0];
  answered_ = false;
  const Clock::TimePoint first = clock_.Now();
  Clock::TimePoint lastSent = first;
  if (const Status sent = Send(commands_, device_, command); !sent) {
    return Unexpected{sent.error()};
  }
  for (;;) {
    if (const Status looked = Look(); !looked) {
      return Unexpected{looked.error()};
    }
    if (answered_) {
      awaiting_.reset();
      ByteReader reader(std::span<const std::uint8_t>(answer_).first(answerLength_));
      return CommandReply::Parse(reader);
    }
    if (stoppable && Stopped()) {
      awaiting_.reset();
      return Unexpected{Cause::TimedOut};
    }
    // Given up on once the command has gone unanswered for the timeout, or
    // the device has been silent for it, whichever comes first.
    const Clock::TimePoint now = clock_.Now();
    const Clock::TimePoint deadline = std::min(first, lastAnswer_) + settings_.replyTimeout;
    if (now >= deadline) {
      awaiting_.reset();
      if (lastAnswer_ < first) {
        NoteFailure("the LaserCube at %s stopped answering: nothing came back for %lld ms", Where(), TimeoutMs());
      } else {
        NoteFailure("the LaserCube at %s stopped answering: %s went unanswered for %lld ms", Where(),
                    CommandName(command[0]), TimeoutMs());
      }
      return Unexpected{Cause::TimedOut};
    }
    if (now - lastSent >= kResendAfter) {
      lastSent = now;
      if (const Status sent = Send(commands_, device_, command); !sent) {
        return Unexpected{sent.error()};
      }
    }
    clock_.SleepUntil(std::min({now + kStopSlice, deadline, lastSent + kResendAfter}));
  }
}

Status Player::Command(std::span<const std::uint8_t> command, bool stoppable) noexcept {
  const Expected<CommandReply> reply = Ask(command, stoppable);
  if (!reply) {
    // A stop while it waited is no failure: the play ends by it.
    return stoppable && Stopped() ? Status{} : Status{Unexpected{reply.error()}};
  }
  if (!reply->Done()) {
    status_.refusals.fetch_add(1, std::memory_order_relaxed);
    if (command[0] == command::kSetRate) {
      NoteFailure("the LaserCube at %s refused the rate command (%u points a second)", Where(), rate_);
    } else {
      NoteFailure("the LaserCube at %s refused %s", Where(), CommandName(command[0]));
    }
    return Unexpected{Cause::DacRefused};
  }
  return {};
}

Status Player::Switch(std::uint8_t command, bool on, bool stoppable) noexcept {
  const std::array<std::uint8_t, 2> bytes{command, on ? std::uint8_t{1} : std::uint8_t{0}};
  return Command(bytes, stoppable);
}

Status Player::TurnOff(bool clear) noexcept {
  if (outputMayBeOn_) {
    if (const Status off = Switch(command::kSetOutput, false, false); !off) {
      return off;
    }
    outputMayBeOn_ = false;
    outputOn_ = false;
  }
  if (clear && sentAny_) {
    const std::array<std::uint8_t, 1> bytes{command::kClearBuffer};
    if (const Status cleared = Command(bytes, false); !cleared) {
      return cleared;
    }
  }
  if (repliesMayBeOn_) {
    if (const Status off = Switch(command::kEnableBufferReplies, false, false); !off) {
      return off;
    }
    repliesMayBeOn_ = false;
  }
  return {};
}

Status Player::Abandon(Status failure) noexcept {
  if (outputMayBeOn_) {
    // What the sends note must not hide why the play ended.
    std::array<char, 256> words{};
    std::snprintf(words.data(), words.size(), "%s", FailureText());
    const std::array<std::uint8_t, 2> off{command::kSetOutput, 0};
    // Twice, as the protocol repeats what matters against a lost datagram.
    (void)commands_.SendTo(device_, off);
    (void)commands_.SendTo(device_, off);
    NoteFailure("%s", words.data());
  }
  return failure;
}

Status Player::Look() noexcept {
  const Clock::TimePoint now = clock_.Now();
  for (Datagrams *socket : {&data_, &commands_}) {
    for (int taken = 0; taken < kAnswersAtOnce; ++taken) {
      // A look, not a wait: the wait is the clock's.
      const auto received = socket->ReceiveFrom(received_, now);
      if (!received) {
        if (received.error() != Cause::TimedOut) {
          return Unexpected{received.error()};
        }
        break;
      }
      if (received->from.address != device_.address || received->length == 0) {
        continue;
      }
      const auto bytes = std::span<const std::uint8_t>(received_).first(received->length);
      lastAnswer_ = clock_.Now();
      ByteReader reader(bytes);
      const Expected<FreeSamples> free = FreeSamples::Parse(reader);
      if (free && socket == &data_) {
        if (account_ && account_->Answered(free->free, lastAnswer_)) {
          status_.underruns.fetch_add(1, std::memory_order_relaxed);
        }
      } else if (free && !awaiting_.has_value() && account_) {
        account_->Polled(free->free, lastAnswer_);
      } else if (socket == &commands_ && awaiting_ && bytes[0] == *awaiting_ && !answered_) {
        answerLength_ = std::min(bytes.size(), answer_.size());
        std::copy_n(bytes.begin(), answerLength_, answer_.begin());
        answered_ = true;
      }
      if (free && account_) {
        status_.bufferFullness.store(static_cast<std::int32_t>(account_->Reported()), std::memory_order_relaxed);
      }
    }
  }
  return {};
}

Status Player::AwaitDraining(std::uint32_t samples, Clock::TimePoint now, std::uint32_t held) noexcept {
  if (const Clock::TimePoint drained = account_->WhenAtMost(samples); drained > now) {
    stuckSince_.reset();
    return SleepUntil(drained);
  }
  if (!stuckSince_) {
    stuckSince_ = now;
  } else if (now - *stuckSince_ >= settings_.replyTimeout) {
    NoteFailure("the LaserCube at %s does not play its buffer: it has held %u samples for %lld ms", Where(),
                unsigned{held}, TimeoutMs());
    return Unexpected{Cause::TimedOut};
  }
  return SleepUntil(now + kStopSlice);
}

Status Player::Tend() noexcept {
  if (const Status looked = Look(); !looked) {
    return looked;
  }
  const Clock::TimePoint now = clock_.Now();
  if (now - lastAsked_ >= pollAfter_) {
    const std::array<std::uint8_t, 1> poll{command::kGetFreeSamples};
    if (const Status sent = Send(commands_, device_, poll); !sent) {
      return sent;
    }
  }
  if (now - lastAnswer_ >= settings_.replyTimeout) {
    NoteFailure("the LaserCube at %s stopped answering: nothing came back for %lld ms", Where(), TimeoutMs());
    return Unexpected{Cause::TimedOut};
  }
  return {};
}

Status Player::SleepUntil(Clock::TimePoint until) noexcept {
  for (;;) {
    if (Stopped()) {
      return {};
    }
    if (const Status tended = Tend(); !tended) {
      return tended;
    }
    const Clock::TimePoint now = clock_.Now();
    if (now >= until) {
      return {};
    }
    // Woken for the next poll and the end of the device's time to answer
    // too, so that its silence is known exactly when it is due.
    clock_.SleepUntil(
        std::min({until, now + kStopSlice, lastAsked_ + pollAfter_, lastAnswer_ + settings_.replyTimeout}));
  }
}

void Player::Gather(std::uint32_t count) noexcept {
  const PointFeed::Batch batch = feed_.Gather(
      std::min<std::uint32_t>(count, kPacketsPerBatch * SampleHeader::kMostSamples), marks_.tail, gathered_);
  batch_.clear();
  for (const OutputPoint &point : gathered_) {
    batch_.push_back(Sample::From(point));
  }
  batchTail_ = batch.tail;
}

Status Player::SendBatch() noexcept {
  const std::span<const Sample> batch(batch_);
  for (std::size_t at = 0; at < batch.size(); at += SampleHeader::kMostSamples) {
    const std::span<const Sample> packet = batch.subspan(at, std::min(SampleHeader::kMostSamples, batch.size() - at));
    ByteWriter writer(datagram_);
    (void)SampleHeader{.message = message_, .frame = frameNumber_}.Write(writer);
    for (const Sample &sample : packet) {
      (void)sample.Write(writer);
    }
    if (const Status sent = Send(data_, dataPort_, std::span(datagram_).first(writer.Position())); !sent) {
      return sent;
    }
    ++message_;
    sentAny_ = true;
    account_->Sent(static_cast<std::uint32_t>(packet.size()), clock_.Now());
  }
  ++frameNumber_;
  status_.pointsSent.fetch_add(batch.size() - batchTail_, std::memory_order_relaxed);
  batch_.clear();
  return {};
}

Status Player::Send(Datagrams &socket, const Endpoint &to, std::span<const std::uint8_t> datagram) noexcept {
  if (const Status sent = socket.SendTo(to, datagram); !sent) {
    return sent;
  }
  lastAsked_ = clock_.Now();
  return {};
}

}  // namespace

Status PlayLaserCube(FrameSource &source, Datagrams &commands, Datagrams &data, const Endpoint &device, Clock &clock,
                     const StreamSettings &settings, const std::atomic<bool> &stop, PlayStatus &status) noexcept {
  return Player(source, commands, data, device, clock, settings, stop, status).Run();
}

}  // namespace qln::output::lasercube
