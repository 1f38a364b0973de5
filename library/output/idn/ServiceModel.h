// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "output/Clock.h"
#include "output/idn/ChannelMessageHeader.h"
#include "output/idn/ChannelTransitions.h"
#include "output/idn/FrameChunkHeader.h"
#include "output/idn/FrameSink.h"
#include "output/idn/SampleLayout.h"
#include "output/idn/ScanResponse.h"
#include "output/idn/ServiceMapResponse.h"

// An IDN unit with laser projector services, as the protocol describes
// one and as strictly as a unit keeps to it: a datagram in, at most one
// datagram out. It answers scans, service map requests and pings, keeps
// one sender's session (ended by its close, or by a second of silence),
// takes each channel's configuration, frames and wave chunks through
// ChannelTransitions' table, hands each one it would show to its sink, and
// shows it for its time: a frame sent to be shown once, or a wave, leaves
// the service dark once it has played if nothing came after it. Mistakes
// a unit notices go to the sink as they happen. The socket emulator and
// the tests both drive it.
namespace qln::output::idn {

struct ServiceCounts {
  // Datagrams that are no message of the protocol, or whose parts
  // contradict each other.
  std::uint64_t malformed = 0;
  // Well-formed, but nothing a unit takes: unknown commands, messages for a
  // closed channel or an unknown service, parts of a frame lost on the way,
  // frames and chunks too short to show.
  std::uint64_t ignored = 0;
  std::uint64_t frames = 0;
  std::uint64_t closes = 0;
};

class ServiceModel {
 public:
  // A gathered frame larger than this is dropped, so that no sender can
  // make the unit hold more.
  static constexpr std::size_t kMaxFrameBytes = std::size_t{1} << 22;

  ServiceModel(const ScanResponse &unit, const ServiceMapResponse &services, FrameSink &sink) noexcept;

  // Takes `datagram`, which came at `at` (time passes to `at` first, as by
  // Advance); the length of the answer written into `reply` (which
  // kMaxDatagram bytes fit), 0 for none. As a unit does, it answers
  // nothing it cannot parse, and a real-time message only when it asks for
  // an acknowledgement.
  std::size_t Receive(std::span<const std::uint8_t> datagram, Clock::TimePoint at,
                      std::span<std::uint8_t> reply) noexcept;
  // Time passes to `now` without a datagram: what has played out leaves
  // its service dark, and a session silent for kSessionTimeout ends.
  void Advance(Clock::TimePoint now) noexcept;

  const ServiceCounts &Counts() const noexcept { return counts_; }
  ChannelState StateOf(std::uint8_t channelId) const noexcept { return channels_[channelId % kChannelCount].state; }
  // Whether the channel's service shows anything, as of the last time the
  // model was given.
  bool Lit(std::uint8_t channelId) const noexcept { return channels_[channelId % kChannelCount].lit; }
  bool InSession() const noexcept { return session_.open; }

 private:
  static constexpr std::size_t kChannelCount = 64;

  struct Channel {
    ChannelState state = ChannelState::Closed;
    SampleLayout layout;
    std::uint8_t serviceId = 0;
    std::uint8_t serviceMode = 0;
    std::uint8_t dataMatch = 0;
    FrameChunkHeader chunk{};
    std::uint32_t timestamp = 0;
    std::uint16_t lastSequence = 0;
    bool overflowed = false;
    std::vector<std::uint8_t> gathered;
    // The latest timestamp of the session on this channel, and where its
    // wave has reached.
    bool stamped = false;
    std::uint32_t lastTimestamp = 0;
    bool waving = false;
    std::uint32_t waveEnd = 0;
    // What its service shows: until `showsUntil`, or on until the next
    // frame when it repeats.
    bool lit = false;
    bool repeats = false;
    Clock::TimePoint showsUntil{};
  };

  // One sender's run of real-time packets.
  struct Session {
    bool open = false;
    Clock::TimePoint lastInput{};
    std::uint16_t nextSequence = 0;
    // What happened since the last acknowledgement.
    std::uint16_t events = 0;
    // A timestamp of the sender and the unit's time for it: the first
    // message's arrival is its own timestamp's time.
    bool clocked = false;
    std::uint32_t clockStamp = 0;
    Clock::TimePoint clockAt{};
  };

  // What a channel message carries, for the table's actions.
  struct Message {
    std::uint8_t channelId = 0;
    std::uint16_t sequence = 0;
    std::uint32_t timestamp = 0;
    Clock::TimePoint at{};
    const SampleLayout *layout = nullptr;
    std::uint8_t serviceId = 0;
    std::uint8_t serviceMode = 0;
    std::uint8_t dataMatch = 0;
    FrameChunkHeader chunk{};
    std::span<const std::uint8_t> samples{};
  };

  std::size_t AnswerHello(ByteReader &request, const PacketHeader &header, std::span<std::uint8_t> reply) noexcept;
  std::size_t TakeRealtime(ByteReader &request, const PacketHeader &header, Clock::TimePoint at,
                           std::span<std::uint8_t> reply) noexcept;
  // False when the message is malformed.
  bool TakeChannelMessage(ByteReader &request, std::uint16_t sequence, Clock::TimePoint at) noexcept;
  // False when the chunk is malformed.
  bool TakeChunk(ByteReader &reader, const ChannelMessageHeader &header, bool backwards, Message &message) noexcept;
  // Whether the message is stamped before what its channel had reached
  // (for a wave chunk, the end of the wave so far); noted if so.
  bool Backwards(Channel &channel, const ChannelMessageHeader &header, Clock::TimePoint at) noexcept;
  const ServiceEntry *ServiceFor(std::uint8_t serviceId) const noexcept;
  void Step(ChannelEvent event, const Message &message) noexcept;
  void Act(ChannelAction action, Channel &channel, const Message &message) noexcept;
  void Deliver(Channel &channel, std::uint8_t channelId, Clock::TimePoint at) noexcept;
  // Whether a gathered chunk is one a unit shows; the fault noted if not.
  bool Showable(const Channel &channel, std::uint8_t channelId, std::size_t samples, Clock::TimePoint at) noexcept;
  // The unit's time for the sender's `timestamp`.
  Clock::TimePoint UnitTime(std::uint32_t timestamp, Clock::TimePoint at) noexcept;
  // Services whose frames have played out by `until` go dark.
  void PlayOut(Clock::TimePoint until) noexcept;
  void EndSession(Clock::TimePoint at) noexcept;
  void Note(Fault kind, Clock::TimePoint at, std::uint8_t channelId, std::uint32_t expected,
            std::uint32_t got) noexcept;

  ScanResponse unit_;
  ServiceMapResponse services_;
  FrameSink &sink_;
  ServiceCounts counts_;
  Session session_;
  std::array<Channel, kChannelCount> channels_{};
  std::vector<OutputPoint> points_;
};

}  // namespace qln::output::idn
