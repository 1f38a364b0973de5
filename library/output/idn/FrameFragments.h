// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "output/idn/ChannelConfiguration.h"
#include "output/idn/FrameChunkHeader.h"

// A frame as the datagrams it goes out in: whole in one when it fits, else
// a first part with the chunk header and sequels of samples alone, each
// datagram within kMaxDatagram, never one that IP would have to cut.
namespace qln::output::idn {

struct FrameMessage {
  std::uint8_t channelId = 0;
  // Sent ahead of the frame's samples in its first datagram, when given.
  const ChannelConfiguration *configuration = nullptr;
  FrameChunkHeader chunk{};
  std::uint32_t timestamp = 0;
  // Samples as the configuration's layout writes them.
  std::span<const std::uint8_t> samples{};
};

class FrameFragments {
 public:
  explicit FrameFragments(const FrameMessage &frame) noexcept : frame_(frame) {}

  bool Done() const noexcept { return done_; }
  // The next datagram, with the packet sequence given, written into `room`
  // (of which at most kMaxDatagram bytes are used): its length, 0 when the
  // frame is out or the room (or the configuration) leaves none for it.
  std::size_t WriteNext(std::span<std::uint8_t> room, std::uint16_t sequence) noexcept;

 private:
  std::size_t WriteFirst(std::span<std::uint8_t> room, std::uint16_t sequence) noexcept;
  std::size_t WriteSequel(std::span<std::uint8_t> room, std::uint16_t sequence) noexcept;

  FrameMessage frame_;
  std::size_t samplesSent_ = 0;
  std::uint32_t fragments_ = 0;
  bool done_ = false;
};

}  // namespace qln::output::idn
