// SPDX-License-Identifier: MIT
#include "output/helios/HeliosStream.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>
#include <vector>

#include "common/FailureText.h"
#include "output/helios/FrameBytes.h"

namespace qln::output::helios {
namespace {

using namespace std::chrono_literals;

// Each frame sent plays this long, so that the host has the time of one
// frame to ask for room and send the next, and a host that dies leaves the
// frame that plays and the one after it, 40 ms of light at most.
constexpr Clock::Duration kFrameTime = 20ms;
// The dark frame that ends a show.
constexpr Clock::Duration kTailTime = 10ms;
// How often a busy DAC is asked again, and how early the asking starts
// before the frame it plays should end at the least: earlier while the DAC
// is found ready at once, as one whose clock runs fast is, so that the
// moment it frees its place is seen again.
constexpr Clock::Duration kPollInterval = 1ms;
constexpr Clock::Duration kLeastPollEarly = 1ms;
constexpr Clock::Duration kMostPollEarly = kFrameTime / 2;
// Frames taken from the source for one frame sent at most, so that a
// source of empty frames cannot keep the stream from its clock and its
// stop.
constexpr int kSourceFramesPerFrame = 256;

// The words of a failure, kept while the stream tries to stop the DAC
// after it: what that attempt notes must not hide why the play ended.
class KeptFailureText {
 public:
  KeptFailureText() noexcept { std::snprintf(text_.data(), text_.size(), "%s", FailureText()); }
  void Restore() const noexcept { NoteFailure("%s", text_.data()); }

 private:
  std::array<char, 256> text_{};
};

// `duration` of points at `rate`, at least one, and never a count whose
// frame would end on a whole USB packet.
std::uint32_t PointsFor(Clock::Duration duration, std::uint32_t rate) noexcept {
  const auto points = static_cast<std::uint64_t>(duration.count()) * rate / 1'000'000'000u;
  auto count = static_cast<std::uint32_t>(std::clamp<std::uint64_t>(points, 1, kMostFramePoints));
  return EndsInShortPacket(count) ? count : count - 1;
}

class Player {
 public:
  Player(HeliosDevice &device, FrameSource &source, Clock &clock, const StreamSettings &settings,
         const std::atomic<bool> &stop, PlayStatus &status) noexcept
      : device_(device),
        source_(source),
        clock_(clock),
        settings_(settings),
        stop_(stop),
        status_(status),
        rate_(settings.pointsPerSecond),
        framePoints_(PointsFor(kFrameTime, rate_)),
        tailPoints_(PointsFor(kTailTime, rate_)) {}

  Status Run() noexcept;

 private:
  Status Play() noexcept;
  // Waits until the DAC says it has room for a frame, asking from when the
  // frame it plays should end; returns early, with success, on the stop.
  Status AwaitRoom() noexcept;
  Status Send() noexcept;
  // Blanks at once and closes the shutter.
  Status Blank() noexcept;
  // Ends the play after `failure`, the DAC stopped when it may still listen.
  Status Abandon(Status failure) noexcept;
  // The next frame to send, from the source's points; after the show's
  // last, the dark tail.
  void Gather() noexcept;
  void AppendDark(std::uint32_t count) noexcept;
  void SleepUntil(Clock::TimePoint until) noexcept;
  Clock::Duration TimeOf(std::uint32_t points) const noexcept {
    return Clock::Duration(static_cast<Clock::Duration::rep>(std::uint64_t{points} * 1'000'000'000u / rate_));
  }
  bool Stopped() const noexcept { return stop_.load(std::memory_order_relaxed); }

  HeliosDevice &device_;
  FrameSource &source_;
  Clock &clock_;
  const StreamSettings &settings_;
  const std::atomic<bool> &stop_;
  PlayStatus &status_;
  const std::uint32_t rate_;
  const std::uint32_t framePoints_;
  const std::uint32_t tailPoints_;

  std::vector<OutputPoint> sourceFrame_;
  std::size_t nextInFrame_ = 0;
  bool showEnded_ = false;
  std::optional<OutputPoint> lastSent_;
  bool tailOwed_ = false;

  FrameBytes frame_;
  bool frameWaits_ = false;
  std::uint32_t frameShowPoints_ = 0;
  // The dark points that end the frame, and those that ended the frame
  // sent last, in time.
  std::uint32_t frameDark_ = 0;
  Clock::Duration lastDarkTime_{};
  bool shutterOpen_ = false;

  // By the stream's estimate: when everything sent will have played, when
  // the DAC has room again (the frame sent last begins), and how long that
  // frame plays.
  bool sentAny_ = false;
  Clock::TimePoint playedOut_{};
  Clock::TimePoint roomAt_{};
  Clock::Duration lastFrameTime_{};
  Clock::Duration pollEarly_ = kLeastPollEarly;
};

Status Player::Run() noexcept {
  if (const Status rate = CheckHeliosRate(rate_); !rate) {
    return rate;
  }
  if (const Status reserved = frame_.Reserve(); !reserved) {
    return reserved;
  }
  if (const Status played = Play(); !played) {
    return Abandon(played);
  }
  return {};
}

// Ends with the stop and the shutter closed: once the show's dark tail has
// begun and half of it has played, so that they land while the DAC shows
// dark points where the show ended, or at once on the stop.
Status Player::Play() noexcept {
  for (;;) {
    if (Stopped()) {
      return Blank();
    }
    if (!frameWaits_) {
      Gather();
    }
    if (!frameWaits_) {
      if (!showEnded_) {
        // The source gave only empty frames: let time pass rather than spin.
        SleepUntil(clock_.Now() + kFrameTime);
        continue;
      }
      if (sentAny_) {
        if (const Status waited = AwaitRoom(); !waited) {
          return waited;
        }
        SleepUntil(playedOut_ - lastDarkTime_ / 2);
      }
      return Blank();
    }
    if (const Status waited = AwaitRoom(); !waited) {
      return waited;
    }
    if (Stopped()) {
      continue;
    }
    if (const Status sent = Send(); !sent) {
      return sent;
    }
  }
}

Status Player::AwaitRoom() noexcept {
  SleepUntil(roomAt_ - pollEarly_);
  const Clock::TimePoint giveUpAt = std::max(roomAt_, clock_.Now()) + settings_.replyTimeout;
  int busy = 0;
  while (!Stopped()) {
    const Expected<bool> ready = device_.Ready(&stop_);
    if (!ready) {
      return device_.Interrupted() ? Status{} : Status{Unexpected{ready.error()}};
    }
    const Clock::TimePoint now = clock_.Now();
    if (*ready) {
      // The frame sent last has begun by now: just now, when the DAC was
      // busy a moment ago. The estimate follows a DAC whose clock runs
      // faster or slower than this host's.
      if (sentAny_) {
        playedOut_ = busy > 0 ? now + lastFrameTime_ : std::min(playedOut_, now + lastFrameTime_);
        pollEarly_ = busy == 0  ? std::min(2 * pollEarly_, kMostPollEarly)
                     : busy > 2 ? std::max(pollEarly_ / 2, kLeastPollEarly)
                                : pollEarly_;
      }
      return {};
    }
    if (now >= giveUpAt) {
      NoteFailure("the Helios DAC %u stayed busy for %lld ms past the end of its frame", unsigned{device_.Index()},
                  static_cast<long long>(settings_.replyTimeout.count()));
      return Unexpected{Cause::TimedOut};
    }
    ++busy;
    SleepUntil(now + kPollInterval);
  }
  return {};
}

Status Player::Send() noexcept {
  if (!shutterOpen_) {
    if (const Status opened = device_.Tell(CommandCode::Shutter, 1); !opened) {
      return opened;
    }
    shutterOpen_ = true;
  }
  const std::uint32_t points = frame_.Points();
  const Status sent = device_.SendFrame(frame_.Finish(static_cast<std::uint16_t>(rate_), kPlayOnce), &stop_);
  if (!sent) {
    return device_.Interrupted() ? Status{} : sent;
  }
  const Clock::TimePoint arrived = clock_.Now();
  if (sentAny_ && arrived > playedOut_) {
    status_.underruns.fetch_add(1, std::memory_order_relaxed);
  }
  const Clock::TimePoint begins = sentAny_ ? std::max(arrived, playedOut_) : arrived;
  sentAny_ = true;
  roomAt_ = begins;
  lastFrameTime_ = TimeOf(points);
  lastDarkTime_ = TimeOf(frameDark_);
  playedOut_ = begins + lastFrameTime_;
  frameWaits_ = false;
  status_.pointsSent.fetch_add(frameShowPoints_, std::memory_order_relaxed);
  const auto held = std::chrono::duration_cast<std::chrono::microseconds>(playedOut_ - arrived).count();
  status_.bufferFullness.store(static_cast<std::int32_t>(static_cast<std::uint64_t>(held) * rate_ / 1'000'000u),
                               std::memory_order_relaxed);
  return {};
}

void Player::Gather() noexcept {
  frame_.Clear();
  frameShowPoints_ = 0;
  frameDark_ = 0;
  for (int frames = 0; frame_.Points() < framePoints_ && !showEnded_;) {
    if (nextInFrame_ == sourceFrame_.size()) {
      if (frames++ == kSourceFramesPerFrame) {
        break;
      }
      nextInFrame_ = 0;
      if (!source_.NextFrame(sourceFrame_)) {
        sourceFrame_.clear();
        showEnded_ = true;
        tailOwed_ = lastSent_.has_value();
        break;
      }
      status_.framesSent.fetch_add(1, std::memory_order_relaxed);
      continue;
    }
    lastSent_ = sourceFrame_[nextInFrame_++];
    frame_.Append(ToHeliosPoint(*lastSent_));
    ++frameShowPoints_;
  }
  if (tailOwed_) {
    // In the frame with the show's last points, so that no gap comes
    // before it.
    tailOwed_ = false;
    AppendDark(std::min(tailPoints_, kMostFramePoints - frame_.Points()));
  }
  if (frame_.Points() > 0 && !EndsInShortPacket(frame_.Points())) {
    // Cut short by the source's empty frames, or the show's end: a dark
    // point where it ends makes its last packet short.
    AppendDark(1);
  }
  frameWaits_ = frame_.Points() > 0;
}

void Player::AppendDark(std::uint32_t count) noexcept {
  const HeliosPoint at = ToHeliosPoint(*lastSent_);
  for (std::uint32_t i = 0; i < count; ++i) {
    frame_.Append({.x = at.x, .y = at.y});
  }
  frameDark_ += count;
}

// A DAC that does not take the stop takes no shutter command either.
Status Player::Blank() noexcept {
  if (const Status stopped = device_.Tell(CommandCode::Stop, 0); !stopped) {
    return stopped;
  }
  return device_.Tell(CommandCode::Shutter, 0);
}

Status Player::Abandon(Status failure) noexcept {
  if (failure.error() != Cause::TimedOut && failure.error() != Cause::BadReply) {
    return failure;
  }
  const KeptFailureText kept;
  (void)Blank();
  kept.Restore();
  return failure;
}

void Player::SleepUntil(Clock::TimePoint until) noexcept {
  for (Clock::TimePoint now = clock_.Now(); now < until && !Stopped(); now = clock_.Now()) {
    clock_.SleepUntil(std::min(until, now + kStopSlice));
  }
}

}  // namespace

Status CheckHeliosRate(std::uint32_t pointsPerSecond) noexcept {
  if (pointsPerSecond < kSlowestRate || pointsPerSecond > kFastestRate) {
    NoteFailure("a Helios DAC plays %u to %u points a second, not %u", unsigned{kSlowestRate}, unsigned{kFastestRate},
                unsigned{pointsPerSecond});
    return Unexpected{Cause::DacRefused};
  }
  return {};
}

Status PlayHeliosDevice(HeliosDevice &device, FrameSource &source, Clock &clock, const StreamSettings &settings,
                        const std::atomic<bool> &stop, PlayStatus &status) noexcept {
  return Player(device, source, clock, settings, stop, status).Run();
}

}  // namespace qln::output::helios
