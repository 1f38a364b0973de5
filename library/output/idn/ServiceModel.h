// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "output/Clock.h"
#include "output/idn/ChannelTransitions.h"
#include "output/idn/FrameChunkHeader.h"
#include "output/idn/FrameSink.h"
#include "output/idn/SampleLayout.h"
#include "output/idn/ScanResponse.h"
#include "output/idn/ServiceMapResponse.h"

// An IDN unit with laser projector services, as the protocol describes
// one: a datagram in, at most one datagram out. It answers scans, service
// map requests and pings, takes each channel's configuration and frames
// through ChannelTransitions' table, and hands every whole frame to its
// sink. The socket emulator and the tests both drive it.
namespace qln::output::idn {

struct ServiceCounts {
  // Datagrams that are no message of the protocol, or whose parts
  // contradict each other.
  std::uint64_t malformed = 0;
  // Well-formed, but nothing a unit takes: unknown commands, messages for a
  // closed channel or an unknown service, parts of a frame lost on the way.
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

  // Takes `datagram`, which came at `at`; the length of the answer written
  // into `reply` (which kMaxDatagram bytes fit), 0 for none. As a unit
  // does, it answers nothing it cannot parse, and a real-time message only
  // when it asks for an acknowledgement.
  std::size_t Receive(std::span<const std::uint8_t> datagram, Clock::TimePoint at,
                      std::span<std::uint8_t> reply) noexcept;

  const ServiceCounts &Counts() const noexcept { return counts_; }
  ChannelState StateOf(std::uint8_t channelId) const noexcept { return channels_[channelId % kChannelCount].state; }

 private:
  static constexpr std::size_t kChannelCount = 64;

  struct Channel {
    ChannelState state = ChannelState::Closed;
    SampleLayout layout;
    std::uint8_t serviceId = 0;
    std::uint8_t dataMatch = 0;
    FrameChunkHeader chunk{};
    std::uint32_t timestamp = 0;
    std::uint16_t lastSequence = 0;
    bool overflowed = false;
    std::vector<std::uint8_t> gathered;
  };

  // What a channel message carries, for the table's actions.
  struct Message {
    std::uint8_t channelId = 0;
    std::uint16_t sequence = 0;
    std::uint32_t timestamp = 0;
    Clock::TimePoint at{};
    const SampleLayout *layout = nullptr;
    std::uint8_t serviceId = 0;
    std::uint8_t dataMatch = 0;
    FrameChunkHeader chunk{};
    std::span<const std::uint8_t> samples{};
  };

  std::size_t AnswerHello(ByteReader &request, const PacketHeader &header, std::span<std::uint8_t> reply) noexcept;
  std::size_t TakeRealtime(ByteReader &request, const PacketHeader &header, Clock::TimePoint at,
                           std::span<std::uint8_t> reply) noexcept;
  // False when the message is malformed.
  bool TakeChannelMessage(ByteReader &request, std::uint16_t sequence, Clock::TimePoint at) noexcept;
  const ServiceEntry *ServiceFor(std::uint8_t serviceId) const noexcept;
  void Step(ChannelEvent event, const Message &message) noexcept;
  void Act(ChannelAction action, Channel &channel, const Message &message) noexcept;
  void Deliver(Channel &channel, std::uint8_t channelId, Clock::TimePoint at) noexcept;
  void CloseSession(Clock::TimePoint at) noexcept;

  ScanResponse unit_;
  ServiceMapResponse services_;
  FrameSink &sink_;
  ServiceCounts counts_;
  std::array<Channel, kChannelCount> channels_{};
  std::vector<OutputPoint> points_;
};

}  // namespace qln::output::idn
