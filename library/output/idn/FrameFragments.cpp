// SPDX-License-Identifier: MIT
#include "output/idn/FrameFragments.h"

#include <algorithm>

#include "output/idn/ChannelMessageHeader.h"
#include "output/idn/ChunkMessage.h"
#include "output/idn/HelloHeader.h"
#include "output/idn/WireFields.h"

namespace qln::output::idn {

namespace {
constexpr std::size_t kMessageStart = PacketHeader::kSize + ChannelMessageHeader::kSize;
}  // namespace

std::size_t FrameFragments::WriteNext(std::span<std::uint8_t> room, std::uint16_t sequence) noexcept {
  if (done_) {
    return 0;
  }
  return fragments_ == 0 ? WriteFirst(room.first(std::min(room.size(), kMaxDatagram)), sequence)
                         : WriteSequel(room.first(std::min(room.size(), kMaxDatagram)), sequence);
}

std::size_t FrameFragments::WriteFirst(std::span<std::uint8_t> room, std::uint16_t sequence) noexcept {
  const std::size_t overhead = ChunkOverhead(frame_.configuration);
  if (overhead > room.size()) {
    return 0;
  }
  const std::size_t samples = std::min(frame_.samples.size(), room.size() - overhead);
  const bool whole = samples == frame_.samples.size();
  ByteWriter writer(room);
  if (!WriteChunkDatagram(writer, sequence,
                          {.channelId = frame_.channelId,
                           .chunkType = whole ? chunk_type::kFrame : chunk_type::kFrameFirst,
                           .configuration = frame_.configuration,
                           .chunk = frame_.chunk,
                           .timestamp = frame_.timestamp,
                           .samples = frame_.samples.first(samples)})) {
    return 0;
  }
  samplesSent_ = samples;
  fragments_ = 1;
  done_ = whole;
  return writer.Position();
}

std::size_t FrameFragments::WriteSequel(std::span<std::uint8_t> room, std::uint16_t sequence) noexcept {
  if (kMessageStart >= room.size()) {
    return 0;
  }
  const std::size_t samples = std::min(frame_.samples.size() - samplesSent_, room.size() - kMessageStart);
  const bool last = samplesSent_ + samples == frame_.samples.size();
  // A sequel's timestamp counts its fragments on from the frame's.
  const ChannelMessageHeader message{.totalSize = static_cast<std::uint16_t>(ChannelMessageHeader::kSize + samples),
                                     .channelId = frame_.channelId,
                                     .configurationOrLast = last,
                                     .chunkType = chunk_type::kFrameSequel,
                                     .timestamp = frame_.timestamp + fragments_};
  ByteWriter writer(room);
  if (!WritePacketHeader(writer, {.command = Command::ChannelMessage, .sequence = sequence}) ||
      !WriteChannelMessageHeader(writer, message) ||
      !WriteBytes(writer, frame_.samples.subspan(samplesSent_, samples))) {
    return 0;
  }
  samplesSent_ += samples;
  ++fragments_;
  done_ = last;
  return writer.Position();
}

}  // namespace qln::output::idn
