// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "output/Clock.h"
#include "output/etherdream/CommandReader.h"
#include "output/etherdream/DacReply.h"
#include "output/etherdream/DacStateTable.h"
#include "output/etherdream/DacStatus.h"
#include "output/etherdream/PointSink.h"
#include "output/etherdream/ViolationSink.h"

namespace qln::output::etherdream {

struct DacModelSettings {
  // The Ether Dream 1's.
  std::uint16_t bufferCapacity = 1799;
  std::uint32_t maxPointRate = 100000;
};

// An Ether Dream as a host sees it through its TCP connection: the bytes
// of commands in, the bytes of replies out, the points shown by the clock
// at the DAC's point rate. Time moves only through the clock; the points
// due by now are shown as the model is next fed or asked (CatchUp), each
// with the time it was due, so that a model paced by a fake clock shows
// what a real DAC would have shown when. As the Ether Dream does, it goes
// dark at once when it stops playing, for whatever reason; each mistake of
// its host goes to `violations`, when given, as it happens.
class DacModel {
 public:
  // Most rate changes a host may queue ahead.
  static constexpr std::size_t kRateQueueCapacity = 16;
  // Replies held for the host before the model takes no more commands, as
  // a DAC whose host does not read stops reading.
  static constexpr std::size_t kRepliesHeld = 64;

  DacModel(const Clock &clock, PointSink &sink, DacModelSettings settings = {}, ViolationSink *violations = nullptr);

  // A host connected: the status as if it had pinged, and a command stream
  // from its start; replies the last host left unread are gone with it.
  void Connect() noexcept;
  // The host went away: the DAC stops showing, as a stream without its
  // host has nothing to show.
  void Disconnect() noexcept;

  // Takes command bytes, however they are split, and answers each command
  // in Replies(); the count of bytes taken, fewer when the replies held
  // reached kRepliesHeld.
  std::size_t Receive(std::span<const std::uint8_t> bytes) noexcept;
  std::span<const std::uint8_t> Replies() const noexcept;
  // The first `count` bytes of Replies() went to the host.
  void TakeReplies(std::size_t count) noexcept;

  // Shows the points due by now.
  void CatchUp() noexcept;
  DacStatus Status() const noexcept;

  std::uint32_t Underruns() const noexcept { return underruns_; }
  std::uint32_t InvalidCommands() const noexcept { return invalidCommands_; }
  std::uint32_t FullReplies() const noexcept { return fullReplies_; }
  std::uint16_t PeakFullness() const noexcept { return peakFullness_; }
  std::uint16_t Capacity() const noexcept { return settings_.bufferCapacity; }

 private:
  void Handle(const CommandPiece &piece) noexcept;
  DacEvent EventOf(const SimpleCommand &command) const noexcept;
  bool RateInRange(std::uint32_t rate) const noexcept;
  // Moves the state machines by `event`, which happened `at`, and answers
  // `command` as the table says, at once or (a data command) when its
  // points have come.
  DacTransition Apply(DacEvent event, std::uint8_t command, Clock::TimePoint at, bool replyNow = true) noexcept;
  // Tells the violations what `event` did wrong, before the states move.
  void NoteViolation(DacEvent event, std::uint8_t command, const DacTransition &transition,
                     Clock::TimePoint at) const noexcept;
  void Perform(DacAction action) noexcept;
  void Reply(Response response, std::uint8_t command) noexcept;
  Clock::TimePoint NextPointDue() const noexcept;
  void Store(const DacPoint &point) noexcept;
  void EmptyBuffers() noexcept;

  const Clock &clock_;
  PointSink &sink_;
  DacModelSettings settings_;
  ViolationSink *violations_;
  CommandReader reader_;

  LightEngineState lightEngine_ = LightEngineState::Ready;
  PlaybackState playback_ = PlaybackState::Idle;
  std::uint16_t lightEngineFlags_ = 0;
  std::uint16_t playbackFlags_ = 0;

  // A ring of the points to show.
  std::vector<DacPoint> points_;
  std::size_t firstPoint_ = 0;
  std::size_t pointCount_ = 0;
  std::array<std::uint32_t, kRateQueueCapacity> rates_{};
  std::size_t firstRate_ = 0;
  std::size_t rateCount_ = 0;

  // Points are due at exact multiples of the rate's period from the time
  // the rate last changed, so that no rounding adds up over a long show.
  std::uint32_t pointRate_ = 0;
  Clock::TimePoint rateSince_{};
  std::uint64_t shownSinceRate_ = 0;
  std::uint32_t shownInStream_ = 0;

  // The rate of the begin or queue rate command being handled, and the
  // points of the data command.
  std::uint32_t commandRate_ = 0;
  std::uint16_t commandPoints_ = 0;
  // The data command under way: whether its points are kept, and its
  // answer once they have all come.
  bool storingData_ = false;
  Response dataReply_ = Response::Ack;

  std::array<std::uint8_t, kRepliesHeld * DacReply::kSize> replies_{};
  std::size_t replyBytes_ = 0;

  std::uint32_t underruns_ = 0;
  std::uint32_t invalidCommands_ = 0;
  std::uint32_t fullReplies_ = 0;
  std::uint16_t peakFullness_ = 0;
};

}  // namespace qln::output::etherdream
