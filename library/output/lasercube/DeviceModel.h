// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "output/Clock.h"
#include "output/lasercube/DeviceSink.h"
#include "output/lasercube/FullInfo.h"
#include "output/lasercube/Sample.h"

namespace qln::output::lasercube {

// Which of a LaserCube's three ports (Ports.h) a datagram came to.
enum class DevicePort : std::uint8_t { Alive, Command, Data };

// A LaserCube as its senders see it through its three UDP ports, as
// strictly as the protocol lets one be: a datagram in, at most one answer
// out. It answers the alive and info requests, takes the commands, keeps
// the samples in its buffer and shows them by the clock at its rate, one
// after the other without a gap, whether the output is on or not; only
// with the output on are they lit, and the sink shown them. The output
// goes dark at once when it is turned off, the buffer cleared or run dry.
// Time moves only through the clock: the samples due by now are shown as
// the model is next fed or caught up, each at the time it was due. Each
// mistake of a sender goes to the sink as it happens: a sample packet out
// of sequence, beyond the buffer, larger than a packet may be or with
// samples beyond 12 bits; the output turned on while it was on; a rate
// beyond the device's; a command it does not know or whose bytes are
// wrong; the buffer run dry with the output on; a sender gone silent with
// the output left on.
class DeviceModel {
 public:
  // A sender silent this long has ended its stream.
  static constexpr Clock::Duration kSilence = std::chrono::seconds(1);
  // Room enough for any answer: the full info is the longest.
  static constexpr std::size_t kMostReply = FullInfo::kSize;

  // `identity`: who the device says it is and what it takes, its buffer's
  // size, its fastest rate and the rate it starts at among them. It starts
  // with the output off, the buffer empty and buffer replies off.
  DeviceModel(const Clock &clock, DeviceSink &sink, const FullInfo &identity);

  // Takes `datagram`, which came to `port` now: the length of the answer
  // written into `reply`, 0 for none (or when `reply` is too small).
  std::size_t Receive(DevicePort port, std::span<const std::uint8_t> datagram, std::span<std::uint8_t> reply) noexcept;
  // Shows the samples due by now; a sender silent for kSilence has ended.
  void CatchUp() noexcept;

  // What it would answer the info request now.
  FullInfo Info() const noexcept;
  bool OutputOn() const noexcept { return outputOn_; }
  std::uint32_t Held() const noexcept { return static_cast<std::uint32_t>(held_); }
  std::uint32_t PeakHeld() const noexcept { return static_cast<std::uint32_t>(peakHeld_); }
  std::uint32_t Rate() const noexcept { return rate_; }
  std::uint64_t SamplesReceived() const noexcept { return received_; }
  std::uint32_t Underruns() const noexcept { return underruns_; }
  std::uint64_t Violations() const noexcept { return violations_; }
  // Whether a sender's stream is under way, and how many have ended.
  bool Streaming() const noexcept { return streaming_; }
  std::uint32_t StreamsEnded() const noexcept { return streamsEnded_; }

 private:
  std::size_t TakeSamples(std::span<const std::uint8_t> datagram, std::span<std::uint8_t> reply) noexcept;
  std::size_t TakeCommand(std::span<const std::uint8_t> datagram, std::span<std::uint8_t> reply) noexcept;
  // Whether a command of `length` bytes is the `wanted` its command takes;
  // noted if not.
  bool Sized(std::uint8_t command, std::size_t length, std::size_t wanted) noexcept;
  // Whether an on/off argument is 0 or 1; noted if not.
  bool Switch(std::uint8_t command, std::uint8_t argument) noexcept;
  void SetOutput(bool on, bool repeated) noexcept;
  void SetRate(std::uint32_t rate) noexcept;
  void Clear() noexcept;
  // Something came from a sender: a stream goes on, or begins with what
  // changes the device.
  void Heard(bool begins) noexcept;
  Clock::TimePoint DueAt(std::uint64_t sample) const noexcept;
  [[gnu::format(printf, 4, 5)]] void Note(Clock::TimePoint at, const char *part, const char *format, ...) noexcept;

  const Clock &clock_;
  DeviceSink &sink_;
  FullInfo identity_;

  // A ring of the samples held.
  std::vector<Sample> ring_;
  std::size_t first_ = 0;
  std::size_t held_ = 0;
  std::size_t peakHeld_ = 0;

  std::uint32_t rate_;
  bool outputOn_ = false;
  bool bufferReplies_ = false;
  // While it plays, samples are due at exact multiples of the rate's
  // period from `base_`, so that no rounding adds up over a long show.
  bool playing_ = false;
  Clock::TimePoint base_{};
  std::uint64_t dueSinceBase_ = 0;
  Clock::TimePoint lastShownAt_{};
  std::uint64_t shownInRun_ = 0;

  // The last command, so that the same again, before any samples and
  // within kSilence, counts as the protocol's repeat against a lost
  // datagram rather than as a second command.
  std::array<std::uint8_t, 8> lastCommand_{};
  std::size_t lastCommandLength_ = 0;
  Clock::TimePoint lastCommandAt_{};
  bool samplesSinceCommand_ = true;

  std::optional<std::uint8_t> nextMessage_;
  bool streaming_ = false;
  Clock::TimePoint lastHeard_{};

  std::uint64_t received_ = 0;
  std::uint32_t underruns_ = 0;
  std::uint64_t violations_ = 0;
  std::uint32_t streamsEnded_ = 0;
};

}  // namespace qln::output::lasercube
