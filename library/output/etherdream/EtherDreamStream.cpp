// SPDX-License-Identifier: MIT
#include "output/etherdream/EtherDreamStream.h"

#include <algorithm>
#include <array>
#include <new>
#include <optional>
#include <span>
#include <vector>

#include "common/FailureText.h"
#include "output/etherdream/BeginCommand.h"
#include "output/etherdream/BufferEstimate.h"
#include "output/etherdream/CommandBytes.h"
#include "output/etherdream/DacExchange.h"
#include "output/etherdream/DacPoint.h"
#include "output/etherdream/DataHeader.h"
#include "output/etherdream/SimpleCommand.h"

namespace qln::output::etherdream {
namespace {

// Frames taken from the source for one data command at most, so that a
// source of empty frames cannot keep the stream from its clock and its
// stop.
constexpr int kFramesPerSend = 256;
constexpr std::uint32_t kMostPointsPerCommand = 0xFFFF;
// The longest the stream sleeps without looking at its stop: a stop must
// blank the output within milliseconds, not once half the buffer has played.
constexpr auto kStopSlice = std::chrono::milliseconds(5);

class Player {
 public:
  Player(FrameSource &source, Connection &connection, Clock &clock, const StreamSettings &settings,
         std::uint16_t bufferCapacity, const std::atomic<bool> &stop, PlayStatus &status) noexcept
      : source_(source),
        connection_(connection),
        clock_(clock),
        settings_(settings),
        stop_(stop),
        status_(status),
        exchange_(connection, clock, settings.replyTimeout, bufferCapacity),
        rate_(settings.pointsPerSecond),
        // The top eighth is left for a DAC whose clock runs a little slow,
        // the bottom half so that it never waits for points.
        high_(std::min<std::uint32_t>(bufferCapacity - bufferCapacity / 8u, kMostPointsPerCommand)),
        low_(bufferCapacity / 2u) {}

  Status Run() noexcept;

 private:
  Status Prepare() noexcept;
  Status Begin() noexcept;
  Status SendData() noexcept;
  Status Stop() noexcept;
  // Sleeps on the clock until `until`, or until the stream is stopped.
  void SleepUntil(Clock::TimePoint until) noexcept;
  // Takes up to `count` points from the source into the data command
  // waiting to be sent.
  void Gather(std::uint32_t count) noexcept;
  void Note(const DacReply &reply) noexcept;
  Clock::Duration TimeToShow(std::uint32_t points) const noexcept {
    return Clock::Duration(static_cast<Clock::Duration::rep>(std::uint64_t{points} * 1'000'000'000u / rate_));
  }

  FrameSource &source_;
  Connection &connection_;
  Clock &clock_;
  const StreamSettings &settings_;
  const std::atomic<bool> &stop_;
  PlayStatus &status_;
  DacExchange exchange_;
  const std::uint32_t rate_;
  const std::uint32_t high_;
  const std::uint32_t low_;

  BufferEstimate estimate_;
  std::uint16_t lastFullness_ = 0;
  bool began_ = false;
  std::optional<Clock::TimePoint> fullSince_;

  std::vector<OutputPoint> frame_;
  std::size_t nextInFrame_ = 0;
  bool showEnded_ = false;
  // The data command to send next, kept until the DAC takes it.
  std::vector<std::uint8_t> pending_;
  std::uint32_t pendingPoints_ = 0;
};

Status Player::Run() noexcept {
  if (rate_ == 0 || high_ == 0) {
    NoteFailure("a stream of %u points a second to a buffer of %u points cannot play", unsigned{rate_},
                unsigned{high_});
    return Unexpected{Cause::DacRefused};
  }
  try {
    pending_.reserve(DataHeader::kSize + std::size_t{high_} * DacPoint::kSize);
  } catch (const std::bad_alloc &) {
    return Unexpected{Cause::OutOfMemory};
  }
  const Expected<DacReply> greeting = exchange_.Greeting();
  if (!greeting) {
    return Unexpected{greeting.error()};
  }
  Note(*greeting);
  if (const Status prepared = Prepare(); !prepared) {
    return prepared;
  }
  for (;;) {
    if (stop_.load(std::memory_order_relaxed)) {
      return Stop();
    }
    const Clock::TimePoint now = clock_.Now();
    const std::uint32_t estimate = estimate_.At(now, rate_);
    if (pendingPoints_ == 0) {
      if (began_ && estimate > low_) {
        SleepUntil(estimate_.WhenAtMost(low_, rate_));
        continue;
      }
      Gather(high_ - std::min(estimate, high_));
    }
    if (pendingPoints_ == 0) {
      if (!showEnded_) {
        // The source gave only empty frames: let time pass rather than spin.
        SleepUntil(now + TimeToShow(high_ - low_));
      } else if (!began_ && estimate > 0) {
        // A show shorter than the low mark.
        if (const Status begun = Begin(); !begun) {
          return begun;
        }
      } else if (estimate > 0) {
        SleepUntil(estimate_.WhenAtMost(0, rate_));
      } else {
        return Stop();
      }
      continue;
    }
    if (const Status sent = SendData(); !sent) {
      return sent;
    }
    if (!began_ && lastFullness_ >= low_) {
      if (const Status begun = Begin(); !begun) {
        return begun;
      }
    }
  }
}

Status Player::Prepare() noexcept {
  const std::array<std::uint8_t, 1> prepare{command::kPrepare};
  const Expected<DacReply> reply = exchange_.Send(prepare);
  if (!reply) {
    return Unexpected{reply.error()};
  }
  Note(*reply);
  if (reply->response != Response::Ack) {
    return Refusal(*reply);
  }
  return {};
}

Status Player::Begin() noexcept {
  std::array<std::uint8_t, BeginCommand::kSize> begin{};
  ByteWriter writer{std::span<std::uint8_t>(begin)};
  (void)BeginCommand{.lowWaterMark = 0, .pointRate = rate_}.Write(writer);
  const Expected<DacReply> reply = exchange_.Send(begin);
  if (!reply) {
    return Unexpected{reply.error()};
  }
  Note(*reply);
  if (reply->response != Response::Ack) {
    return Refusal(*reply);
  }
  began_ = true;
  return {};
}

Status Player::SendData() noexcept {
  const Clock::TimePoint now = clock_.Now();
  // The buffer may have had less room than estimated when the DAC said it
  // was full: the points wait for room below the high mark.
  if (estimate_.At(now, rate_) + pendingPoints_ > high_ && began_) {
    SleepUntil(estimate_.WhenAtMost(high_ - pendingPoints_, rate_));
    return {};
  }
  const Expected<DacReply> reply = exchange_.Send(pending_);
  if (!reply) {
    return Unexpected{reply.error()};
  }
  Note(*reply);
  switch (reply->response) {
    case Response::Ack:
      status_.pointsSent.fetch_add(pendingPoints_, std::memory_order_relaxed);
      pendingPoints_ = 0;
      pending_.clear();
      fullSince_.reset();
      return {};
    case Response::Full:
      if (!fullSince_) {
        fullSince_ = now;
      } else if (now - *fullSince_ >= settings_.replyTimeout) {
        NoteFailure("the DAC's buffer stayed full for %lld ms", static_cast<long long>(settings_.replyTimeout.count()));
        return Unexpected{Cause::TimedOut};
      }
      SleepUntil(std::max(estimate_.WhenAtMost(high_ - pendingPoints_, rate_), now + TimeToShow(pendingPoints_)));
      return {};
    case Response::Invalid:
      // The buffer ran dry before these points came: the DAC went idle, as
      // it does, and the stream starts again with them.
      if (began_ && reply->status.playback == PlaybackState::Idle &&
          (reply->status.playbackFlags & kEndedInUnderflow) != 0) {
        status_.underruns.fetch_add(1, std::memory_order_relaxed);
        began_ = false;
        return Prepare();
      }
      return Refusal(*reply);
    case Response::StopCondition:
      return Refusal(*reply);
  }
  return Refusal(*reply);
}

void Player::SleepUntil(Clock::TimePoint until) noexcept {
  for (Clock::TimePoint now = clock_.Now(); now < until && !stop_.load(std::memory_order_relaxed); now = clock_.Now()) {
    clock_.SleepUntil(std::min(until, now + kStopSlice));
  }
}

Status Player::Stop() noexcept {
  const std::array<std::uint8_t, 1> stop{command::kStop};
  return connection_.Send(stop);
}

void Player::Gather(std::uint32_t count) noexcept {
  count = std::min(count, kMostPointsPerCommand);
  pending_.resize(DataHeader::kSize + std::size_t{count} * DacPoint::kSize);
  ByteWriter writer{std::span<std::uint8_t>(pending_)};
  writer.Take(DataHeader::kSize);
  std::uint32_t taken = 0;
  for (int frames = 0; taken < count && !showEnded_;) {
    if (nextInFrame_ == frame_.size()) {
      if (frames++ == kFramesPerSend) {
        break;
      }
      nextInFrame_ = 0;
      if (!source_.NextFrame(frame_)) {
        frame_.clear();
        showEnded_ = true;
        break;
      }
      status_.framesSent.fetch_add(1, std::memory_order_relaxed);
      continue;
    }
    (void)DacPoint::From(frame_[nextInFrame_++]).Write(writer);
    ++taken;
  }
  pending_.resize(DataHeader::kSize + std::size_t{taken} * DacPoint::kSize);
  ByteWriter head{std::span<std::uint8_t>(pending_)};
  (void)DataHeader{.count = static_cast<std::uint16_t>(taken)}.Write(head);
  pendingPoints_ = taken;
}

void Player::Note(const DacReply &reply) noexcept {
  lastFullness_ = reply.status.bufferFullness;
  estimate_.Reported(lastFullness_, reply.status.playback == PlaybackState::Playing, clock_.Now());
  status_.bufferFullness.store(lastFullness_, std::memory_order_relaxed);
}

}  // namespace

Status PlayEtherDream(FrameSource &source, Connection &connection, Clock &clock, const StreamSettings &settings,
                      std::uint16_t bufferCapacity, const std::atomic<bool> &stop, PlayStatus &status) noexcept {
  return Player(source, connection, clock, settings, bufferCapacity, stop, status).Run();
}

}  // namespace qln::output::etherdream
