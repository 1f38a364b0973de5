// SPDX-License-Identifier: MIT
#include "output/etherdream/EtherDreamStream.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <new>
#include <optional>
#include <span>
#include <vector>

#include "common/FailureText.h"
#include "output/PointFeed.h"
#include "output/etherdream/BeginCommand.h"
#include "output/etherdream/BufferEstimate.h"
#include "output/etherdream/CommandBytes.h"
#include "output/etherdream/DacExchange.h"
#include "output/etherdream/DacPoint.h"
#include "output/etherdream/DataHeader.h"
#include "output/etherdream/PlayMarks.h"
#include "output/etherdream/SimpleCommand.h"
#include "output/etherdream/TakenPoints.h"
#include "output/net/DacAddress.h"

namespace qln::output::etherdream {
namespace {

// Underflows in a row, with no points taken while the DAC played between
// them, before the stream gives up on a DAC that cannot keep its buffer.
constexpr int kMostRestarts = 3;
constexpr std::array<std::uint8_t, 1> kStopCommand{command::kStop};

// " at 192.168.1.20", or nothing for a DAC whose address the stream was not told.
struct DacWhere {
  char text[24];
};

DacWhere WhereOf(const Endpoint &dac) noexcept {
  DacWhere where{};
  if (dac.address != 0) {
    std::snprintf(where.text, sizeof where.text, " at %s", net::Dotted(dac.address).text);
  }
  return where;
}

// The words of a failure, kept while the stream tries to stop the DAC
// after it: what that attempt notes must not hide why the play ended.
class KeptFailureText {
 public:
  KeptFailureText() noexcept { std::snprintf(text_.data(), text_.size(), "%s", FailureText()); }
  void Restore() const noexcept { NoteFailure("%s", text_.data()); }

 private:
  std::array<char, 256> text_{};
};

class Player {
 public:
  Player(FrameSource &source, Connection &connection, Clock &clock, const StreamSettings &settings,
         std::uint16_t bufferCapacity, const std::atomic<bool> &stop, PlayStatus &status, const Endpoint &dac) noexcept
      : connection_(connection),
        clock_(clock),
        settings_(settings),
        stop_(stop),
        status_(status),
        exchange_(connection, clock, settings.replyTimeout, bufferCapacity, stop),
        rate_(settings.pointsPerSecond),
        capacity_(bufferCapacity),
        where_(WhereOf(dac)),
        marks_(PlayMarksFor(settings.pointsPerSecond, bufferCapacity)),
        feed_(source, status) {}

  Status Run() noexcept;

 private:
  Status Play() noexcept;
  Status Prepare() noexcept;
  Status Begin() noexcept;
  Status SendData() noexcept;
  // Sends the stop command at once, when the DAC may be streaming, and
  // waits for its answer.
  Status Stop() noexcept;
  // After `failure`: the DAC, when it still listens and may be showing
  // its buffer, is told to stop, and the play ends with `failure`.
  Status Abandon(Status failure) noexcept;
  // Whether the DAC may be prepared or playing, so that it would take a
  // stop: a DAC that played is estimated to have run dry once its buffer
  // has had the time to play out.
  bool DacMayStream() const noexcept;
  // Sleeps on the clock until `until`, or until the stream is stopped.
  void SleepUntil(Clock::TimePoint until) noexcept;
  // Takes up to `count` points from the source into the data command
  // waiting to be sent; after the show's last, the dark tail.
  void Gather(std::uint32_t count) noexcept;
  void Note(const DacReply &reply) noexcept;
  // BadReply, in words, when the DAC has taken more points than it could
  // hold, whatever `status` says.
  Status Believe(const DacStatus &status) noexcept;
  Clock::Duration TimeToShow(std::uint32_t points) const noexcept {
    return Clock::Duration(static_cast<Clock::Duration::rep>(std::uint64_t{points} * 1'000'000'000u / rate_));
  }

  Connection &connection_;
  Clock &clock_;
  const StreamSettings &settings_;
  const std::atomic<bool> &stop_;
  PlayStatus &status_;
  DacExchange exchange_;
  const std::uint32_t rate_;
  const std::uint16_t capacity_;
  const DacWhere where_;
  const PlayMarks marks_;

  BufferEstimate estimate_;
  std::uint16_t lastFullness_ = 0;
  PlaybackState lastPlayback_ = PlaybackState::Idle;
  bool ranDry_ = false;
  bool prepareOwed_ = false;
  bool began_ = false;
  int restarts_ = 0;
  std::optional<Clock::TimePoint> fullSince_;
  // What the DAC took since its prepare: the begin goes out by it, not by
  // the fullness the DAC reports, and no more than it could hold is believed.
  TakenPoints taken_;
  bool doubted_ = false;

  PointFeed feed_;
  std::vector<OutputPoint> gathered_;
  // The data command to send next, kept until the DAC takes it, and how
  // many of its points are the dark tail's, no points of the show.
  std::vector<std::uint8_t> pending_;
  std::uint32_t pendingPoints_ = 0;
  std::uint32_t pendingTail_ = 0;
};

Status Player::Run() noexcept {
  if (rate_ == 0 || marks_.high == 0) {
    NoteFailure("a stream of %u points a second to a buffer of %u points cannot play", unsigned{rate_},
                unsigned{marks_.high});
    return Unexpected{Cause::DacRefused};
  }
  try {
    pending_.reserve(DataHeader::kSize + std::size_t{marks_.high} * DacPoint::kSize);
    gathered_.reserve(marks_.high);
  } catch (const std::bad_alloc &) {
    return Unexpected{Cause::OutOfMemory};
  }
  const Expected<DacReply> greeting = exchange_.Greeting();
  if (!greeting) {
    return exchange_.Interrupted() ? Status{} : Status{Unexpected{greeting.error()}};
  }
  // A buffer that ran dry before this host came is no underrun of its play.
  ranDry_ = (greeting->status.playbackFlags & kEndedInUnderflow) != 0;
  Note(*greeting);
  if (const Status played = Play(); !played) {
    return Abandon(played);
  }
  return {};
}

// Ends with the stop command: once the show's last point and half its dark
// tail have played, so that the stop lands while the DAC shows dark points
// where the show ended, or at once when the stream is stopped.
Status Player::Play() noexcept {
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
      if (began_ && estimate > marks_.low) {
        SleepUntil(estimate_.WhenAtMost(marks_.low, rate_));
        continue;
      }
      Gather(marks_.high - std::min(estimate, marks_.high));
    }
    if (pendingPoints_ == 0) {
      if (!feed_.ShowEnded()) {
        // The source gave only empty frames: let time pass rather than spin.
        SleepUntil(now + TimeToShow(marks_.high - marks_.low));
      } else if (!began_ && taken_.Count() > 0) {
        // A show shorter than the low mark.
        if (const Status begun = Begin(); !begun) {
          return begun;
        }
      } else if (estimate > marks_.tail / 2) {
        SleepUntil(estimate_.WhenAtMost(marks_.tail / 2, rate_));
      } else {
        return Stop();
      }
      continue;
    }
    if (const Status sent = SendData(); !sent) {
      return sent;
    }
    if (!began_ && taken_.Count() >= marks_.low) {
      if (const Status begun = Begin(); !begun) {
        return begun;
      }
    }
  }
}

Status Player::Prepare() noexcept {
  const std::array<std::uint8_t, 1> prepare{command::kPrepare};
  prepareOwed_ = true;
  const Expected<DacReply> reply = exchange_.Send(prepare);
  if (!reply) {
    return Unexpected{reply.error()};
  }
  prepareOwed_ = false;
  Note(*reply);
  if (reply->response != Response::Ack) {
    return Refusal(*reply);
  }
  taken_.Prepared();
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
  if (estimate_.At(now, rate_) + pendingPoints_ > marks_.high && began_) {
    SleepUntil(estimate_.WhenAtMost(marks_.high - pendingPoints_, rate_));
    return {};
  }
  const Expected<DacReply> reply = exchange_.Send(pending_);
  if (!reply) {
    return Unexpected{reply.error()};
  }
  Note(*reply);
  switch (reply->response) {
    case Response::Ack:
      status_.pointsSent.fetch_add(pendingPoints_ - pendingTail_, std::memory_order_relaxed);
      taken_.Took(pendingPoints_, now);
      pendingPoints_ = 0;
      pending_.clear();
      fullSince_.reset();
      if (began_) {
        restarts_ = 0;
      }
      return Believe(reply->status);
    case Response::Full:
      if (!fullSince_) {
        fullSince_ = now;
      } else if (now - *fullSince_ >= settings_.replyTimeout) {
        NoteFailure("the DAC's buffer stayed full for %lld ms", static_cast<long long>(settings_.replyTimeout.count()));
        return Unexpected{Cause::TimedOut};
      }
      SleepUntil(std::max(estimate_.WhenAtMost(marks_.high - pendingPoints_, rate_), now + TimeToShow(pendingPoints_)));
      return {};
    case Response::Invalid:
      // The buffer ran dry before these points came: the DAC went idle, as
      // it does, and the stream starts again with them, unless it keeps
      // doing so before it takes any points at all.
      if (reply->status.playback == PlaybackState::Idle && (reply->status.playbackFlags & kEndedInUnderflow) != 0) {
        if (++restarts_ == kMostRestarts) {
          NoteFailure(
              "the DAC keeps running dry: %d times in a row its buffer ran out before it took any points after its "
              "begin",
              kMostRestarts);
          return Unexpected{Cause::DacRefused};
        }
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

Status Player::Believe(const DacStatus &status) noexcept {
  const Clock::TimePoint now = clock_.Now();
  if (taken_.Possible(now, rate_, capacity_)) {
    return {};
  }
  // Nothing it says can be trusted now, its idle state neither.
  doubted_ = true;
  NoteFailure(
      "the Ether Dream%s reports %u points in its buffer while %s, having taken %llu points in %lld ms (more than "
      "its buffer of %u and %u points a second could hold): its reports cannot be true",
      where_.text, unsigned{status.bufferFullness}, StateName(status.playback),
      static_cast<unsigned long long>(taken_.Count()), taken_.MillisecondsSinceFirst(now), unsigned{capacity_},
      unsigned{rate_});
  return Unexpected{Cause::BadReply};
}

bool Player::DacMayStream() const noexcept {
  if (doubted_) {
    return true;
  }
  switch (lastPlayback_) {
    case PlaybackState::Idle:
      return prepareOwed_;
    case PlaybackState::Prepared:
      return true;
    case PlaybackState::Playing:
      return estimate_.At(clock_.Now(), rate_) > 0;
  }
  return false;
}

Status Player::Stop() noexcept {
  if (!DacMayStream()) {
    // An idle DAC's outputs are at 0 V already, and it would refuse a stop.
    return {};
  }
  const Expected<DacReply> reply = exchange_.Send(kStopCommand);
  if (!reply) {
    return Unexpected{reply.error()};
  }
  Note(*reply);
  if (reply->response != Response::Ack) {
    return Refusal(*reply);
  }
  return {};
}

Status Player::Abandon(Status failure) noexcept {
  if (exchange_.Interrupted()) {
    // Not a failure: the stream was stopped while it waited for the DAC.
    return Stop();
  }
  if (failure.error() == Cause::ConnectionLost || !DacMayStream()) {
    return failure;
  }
  const KeptFailureText kept;
  if (failure.error() == Cause::DacRefused) {
    // The DAC answers in turn, so its answer to the stop is awaited too.
    (void)Stop();
  } else {
    // A DAC silent or beside its protocol may still hear a stop, though
    // its answer cannot be counted on.
    (void)connection_.Send(kStopCommand);
  }
  kept.Restore();
  return failure;
}

void Player::Gather(std::uint32_t count) noexcept {
  const PointFeed::Batch batch = feed_.Gather(std::min(count, marks_.high), marks_.tail, gathered_);
  pending_.resize(DataHeader::kSize + std::size_t{batch.points} * DacPoint::kSize);
  ByteWriter writer{std::span<std::uint8_t>(pending_)};
  (void)DataHeader{.count = static_cast<std::uint16_t>(batch.points)}.Write(writer);
  for (const OutputPoint &point : gathered_) {
    (void)DacPoint::From(point).Write(writer);
  }
  pendingPoints_ = batch.points;
  pendingTail_ = batch.tail;
}

void Player::Note(const DacReply &reply) noexcept {
  lastFullness_ = reply.status.bufferFullness;
  lastPlayback_ = reply.status.playback;
  estimate_.Reported(lastFullness_, reply.status.playback == PlaybackState::Playing, clock_.Now());
  status_.bufferFullness.store(lastFullness_, std::memory_order_relaxed);
  if (reply.response != Response::Ack) {
    status_.refusals.fetch_add(1, std::memory_order_relaxed);
  }
  // The flag stays until the next prepare: each time it rises is one
  // underrun, however the stream learns of it.
  const bool ranDry = (reply.status.playbackFlags & kEndedInUnderflow) != 0;
  if (ranDry && !ranDry_) {
    status_.underruns.fetch_add(1, std::memory_order_relaxed);
  }
  ranDry_ = ranDry;
}

}  // namespace

Status PlayEtherDream(FrameSource &source, Connection &connection, Clock &clock, const StreamSettings &settings,
                      std::uint16_t bufferCapacity, const std::atomic<bool> &stop, PlayStatus &status,
                      const Endpoint &dac) noexcept {
  return Player(source, connection, clock, settings, bufferCapacity, stop, status, dac).Run();
}

}  // namespace qln::output::etherdream
