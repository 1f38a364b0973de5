// SPDX-License-Identifier: MIT
// The IDN unit model and every IDN message parser over any datagrams. The
// input is a run of datagrams, each a two-byte big-endian length (taken
// modulo one more than the largest datagram) and its bytes. The model must
// answer within a datagram, rebuild only frames of whole samples, and each
// message that parses must write back to bytes that parse the same.
#include <algorithm>
#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "common/ByteCursor.h"
#include "fuzz/FuzzSupport.h"
#include "output/idn/Acknowledge.h"
#include "output/idn/ChannelConfiguration.h"
#include "output/idn/ChannelMessageHeader.h"
#include "output/idn/FrameChunkHeader.h"
#include "output/idn/HelloHeader.h"
#include "output/idn/SampleLayout.h"
#include "output/idn/ScanResponse.h"
#include "output/idn/ServiceMapResponse.h"
#include "output/idn/ServiceModel.h"

namespace {

using namespace qln::output::idn;
using qln::ByteReader;
using qln::ByteWriter;
using qln::fuzz::Require;

class CheckingSink final : public FrameSink {
 public:
  void TakeFrame(const ShownFrame &frame) noexcept override {
    Require(frame.channelId < kChannels, "frames come from one of the 64 channels");
    Require(frame.duration <= FrameChunkHeader::kMaxDuration, "durations fit 24 bits");
    Require(frame.points.size() <= ServiceModel::kMaxFrameBytes, "no frame beyond the gathering limit");
  }
  void ChannelClosed(std::uint8_t channelId, qln::output::Clock::TimePoint) noexcept override {
    Require(channelId < kChannels, "closes come from one of the 64 channels");
  }
};

// Parses `bytes` as a T, and if it is one, writes it back and parses that
// again: the two must agree.
template <typename T, typename Parse, typename Write>
void RoundTrip(std::span<const std::uint8_t> bytes, Parse parse, Write write) {
  ByteReader reader(bytes);
  const qln::Expected<T> first = parse(reader);
  if (!first) {
    return;
  }
  std::array<std::uint8_t, 2 * kMaxDatagram> room{};
  ByteWriter writer(room);
  Require(write(writer, *first), "what parses writes back");
  ByteReader again(std::span<const std::uint8_t>(room).first(writer.Position()));
  const qln::Expected<T> second = parse(again);
  Require(second.has_value() && *second == *first, "what is written back parses the same");
}

void ParseEveryWay(std::span<const std::uint8_t> datagram) {
  RoundTrip<PacketHeader>(datagram, ParsePacketHeader, WritePacketHeader);
  const std::span<const std::uint8_t> body =
      datagram.size() >= PacketHeader::kSize ? datagram.subspan(PacketHeader::kSize) : datagram;
  RoundTrip<ScanResponse>(body, ParseScanResponse, WriteScanResponse);
  RoundTrip<Acknowledge>(body, ParseAcknowledge, WriteAcknowledge);
  RoundTrip<ChannelMessageHeader>(body, ParseChannelMessageHeader, WriteChannelMessageHeader);
  RoundTrip<FrameChunkHeader>(body, ParseFrameChunkHeader, WriteFrameChunkHeader);

  ByteReader map(body);
  if (const auto parsed = ParseServiceMapResponse(map)) {
    Require(parsed->relayCount + parsed->serviceCount <= ServiceMapResponse::kMaxEntries, "a map fits a datagram");
  }
  ByteReader configurationReader(body);
  if (const auto configuration = ParseChannelConfiguration(configurationReader)) {
    if (const auto layout = SampleLayout::FromTags(configuration->Tags())) {
      Require(layout->SampleSize() > 0 && layout->SampleSize() <= 2 * configuration->tagCount,
              "a sample has at most two bytes a tag");
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  static CheckingSink sink;
  ServiceMapResponse services;
  services.AddService({.serviceId = 1, .serviceType = kLaserProjectorService, .name = FixedName::Of("Fuzz")});
  // A new model an input, so that a found input replays alike; on the
  // heap for its 64 channels.
  const auto model = std::make_unique<ServiceModel>(ScanResponse{}, services, sink);

  ByteReader input(std::span<const std::uint8_t>(data, size));
  qln::output::Clock::TimePoint at{};
  std::array<std::uint8_t, kMaxDatagram> reply{};
  while (input.Remaining() >= 2) {
    const auto prefix = input.Take(2);
    const std::size_t wanted = (std::size_t{prefix[0]} << 8 | prefix[1]) % (kMaxDatagram + 1);
    const auto datagram = input.Take(std::min(wanted, input.Remaining()));
    ParseEveryWay(datagram);
    const std::size_t length = model->Receive(datagram, at, reply);
    Require(length <= reply.size(), "an answer fits the room for it");
    if (length > 0) {
      ByteReader answer(std::span<const std::uint8_t>(reply).first(length));
      Require(ParsePacketHeader(answer).has_value(), "every answer opens with a packet header");
    }
    at += std::chrono::milliseconds(1);
  }
  return 0;
}
