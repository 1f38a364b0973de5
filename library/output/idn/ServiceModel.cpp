// SPDX-License-Identifier: MIT
#include "output/idn/ServiceModel.h"

#include <algorithm>
#include <new>

#include "output/idn/Acknowledge.h"
#include "output/idn/ChannelConfiguration.h"
#include "output/idn/ChannelMessageHeader.h"
#include "output/idn/HelloHeader.h"
#include "output/idn/Ping.h"

namespace qln::output::idn {

namespace {

// Vectors grow inside noexcept code: a failed allocation is a frame the
// unit could not take, not the end of the program.
bool Keep(std::vector<std::uint8_t> &into, std::span<const std::uint8_t> bytes, bool append) noexcept {
  try {
    if (!append) {
      into.clear();
    }
    into.insert(into.end(), bytes.begin(), bytes.end());
    return true;
  } catch (const std::bad_alloc &) {
    return false;
  }
}

bool IsRealtime(Command command) noexcept {
  return command == Command::ChannelMessage || command == Command::ChannelMessageAckRequest ||
         command == Command::Close || command == Command::CloseAckRequest;
}

}  // namespace

ServiceModel::ServiceModel(const ScanResponse &unit, const ServiceMapResponse &services, FrameSink &sink) noexcept
    : unit_(unit), services_(services), sink_(sink) {}

std::size_t ServiceModel::Receive(std::span<const std::uint8_t> datagram, Clock::TimePoint at,
                                  std::span<std::uint8_t> reply) noexcept {
  ByteReader request(datagram);
  const auto header = ParsePacketHeader(request);
  if (!header) {
    ++counts_.malformed;
    return 0;
  }
  if (IsRealtime(header->command)) {
    return TakeRealtime(request, *header, at, reply);
  }
  return AnswerHello(request, *header, reply);
}

std::size_t ServiceModel::AnswerHello(ByteReader &request, const PacketHeader &header,
                                      std::span<std::uint8_t> reply) noexcept {
  ByteWriter writer(reply);
  // An answer keeps the request's client group and sequence, so that the
  // client matches the two.
  PacketHeader answer{.flags = static_cast<std::uint8_t>(header.flags & PacketHeader::kClientGroupMask),
                      .sequence = header.sequence};
  bool written = false;
  switch (header.command) {
    case Command::ScanRequest:
      answer.command = Command::ScanResponse;
      written = WritePacketHeader(writer, answer) && WriteScanResponse(writer, unit_);
      break;
    case Command::ServiceMapRequest:
      answer.command = Command::ServiceMapResponse;
      written = WritePacketHeader(writer, answer) && WriteServiceMapResponse(writer, services_);
      break;
    case Command::PingRequest:
      answer.command = Command::PingResponse;
      written = WritePacketHeader(writer, answer) && WritePingPayload(writer, ParsePingPayload(request));
      break;
    default:
      ++counts_.ignored;
      return 0;
  }
  return written ? writer.Position() : 0;
}

std::size_t ServiceModel::TakeRealtime(ByteReader &request, const PacketHeader &header, Clock::TimePoint at,
                                       std::span<std::uint8_t> reply) noexcept {
  const bool closes = header.command == Command::Close || header.command == Command::CloseAckRequest;
  const bool wantsAck =
      header.command == Command::ChannelMessageAckRequest || header.command == Command::CloseAckRequest;
  Acknowledge ack;
  if (request.AtEnd()) {
    // Without a message: a keep-alive, or the end of the session.
    const bool anyOpen =
        std::ranges::any_of(channels_, [](const Channel &c) { return c.state != ChannelState::Closed; });
    if (closes && !anyOpen) {
      ack.result = ack_result::kNotConnected;
    }
  } else if (!TakeChannelMessage(request, header.sequence, at)) {
    ++counts_.malformed;
    ack.result = ack_result::kBadPayload;
  }
  if (closes) {
    CloseSession(at);
  }
  if (!wantsAck) {
    return 0;
  }
  ByteWriter writer(reply);
  const PacketHeader answer{.command = Command::Acknowledge,
                            .flags = static_cast<std::uint8_t>(header.flags & PacketHeader::kClientGroupMask),
                            .sequence = header.sequence};
  return WritePacketHeader(writer, answer) && WriteAcknowledge(writer, ack) ? writer.Position() : 0;
}

bool ServiceModel::TakeChannelMessage(ByteReader &request, std::uint16_t sequence, Clock::TimePoint at) noexcept {
  const auto header = ParseChannelMessageHeader(request);
  if (!header) {
    return false;
  }
  // The message is what its total size says; a datagram shorter is broken.
  const auto body = request.Take(header->totalSize - ChannelMessageHeader::kSize);
  if (body.size() != header->totalSize - ChannelMessageHeader::kSize) {
    return false;
  }
  ByteReader reader(body);
  Message message{.channelId = header->channelId, .sequence = sequence, .timestamp = header->timestamp, .at = at};
  const Channel &channel = channels_[header->channelId];
  message.layout = &channel.layout;
  message.serviceId = channel.serviceId;
  message.dataMatch = channel.dataMatch;

  bool closeAfter = false;
  Expected<SampleLayout> layout = Unexpected{Cause::Malformed};
  if (header->configurationOrLast && header->chunkType != chunk_type::kFrameSequel) {
    const auto configuration = ParseChannelConfiguration(reader);
    if (!configuration) {
      return false;
    }
    closeAfter = (configuration->flags & configuration_flags::kClose) != 0;
    if (configuration->tagCount > 0) {
      layout = SampleLayout::FromTags(configuration->Tags());
      if (!layout) {
        return false;
      }
      const ServiceEntry *service = ServiceFor(configuration->serviceId);
      if (service == nullptr || configuration->serviceMode != service_mode::kGraphicDiscrete) {
        ++counts_.ignored;
        return true;
      }
      message.layout = &*layout;
      message.serviceId = service->serviceId;
      message.dataMatch = configuration->flags & configuration_flags::kDataMatchMask;
      const bool routes = (configuration->flags & configuration_flags::kRouting) != 0;
      Step(routes ? ChannelEvent::Route : ChannelEvent::Reconfigure, message);
    }
  }

  switch (header->chunkType) {
    case chunk_type::kVoid:
      break;
    case chunk_type::kFrame:
    case chunk_type::kFrameFirst: {
      const auto chunk = ParseFrameChunkHeader(reader);
      if (!chunk) {
        return false;
      }
      if ((chunk->flags & frame_flags::kDataMatchMask) != channels_[header->channelId].dataMatch) {
        // Meant for another configuration than the channel has.
        ++counts_.ignored;
        break;
      }
      message.chunk = *chunk;
      message.samples = reader.Take(reader.Remaining());
      Step(header->chunkType == chunk_type::kFrame ? ChannelEvent::Whole : ChannelEvent::First, message);
      break;
    }
    case chunk_type::kFrameSequel: {
      message.samples = reader.Take(reader.Remaining());
      const Channel &gathering = channels_[header->channelId];
      const bool inStep = gathering.state != ChannelState::Gathering ||
                          sequence == static_cast<std::uint16_t>(gathering.lastSequence + 1);
      Step(!inStep                       ? ChannelEvent::OutOfStep
           : header->configurationOrLast ? ChannelEvent::Last
                                         : ChannelEvent::Sequel,
           message);
      break;
    }
    default:
      // Waves and the chunks of other service modes.
      ++counts_.ignored;
      break;
  }
  if (closeAfter) {
    Step(ChannelEvent::Close, message);
  }
  return true;
}

const ServiceEntry *ServiceModel::ServiceFor(std::uint8_t serviceId) const noexcept {
  for (const ServiceEntry &service : services_.Services()) {
    if (service.serviceType == kLaserProjectorService && (serviceId == 0 || service.serviceId == serviceId)) {
      return &service;
    }
  }
  return nullptr;
}

void ServiceModel::Step(ChannelEvent event, const Message &message) noexcept {
  Channel &channel = channels_[message.channelId];
  const ChannelTransition &transition = TransitionFor(channel.state, event);
  Act(transition.action, channel, message);
  Act(transition.then, channel, message);
  channel.state = transition.next;
}

void ServiceModel::Act(ChannelAction action, Channel &channel, const Message &message) noexcept {
  switch (action) {
    case ChannelAction::None:
      break;
    case ChannelAction::Configure:
      channel.layout = *message.layout;
      channel.serviceId = message.serviceId;
      channel.dataMatch = message.dataMatch;
      break;
    case ChannelAction::Refuse:
      ++counts_.ignored;
      break;
    case ChannelAction::Begin:
    case ChannelAction::Show:
      channel.chunk = message.chunk;
      channel.timestamp = message.timestamp;
      channel.lastSequence = message.sequence;
      channel.overflowed = !Keep(channel.gathered, message.samples, false);
      if (action == ChannelAction::Show) {
        Deliver(channel, message.channelId, message.at);
      }
      break;
    case ChannelAction::Append:
      channel.lastSequence = message.sequence;
      channel.overflowed = channel.overflowed || channel.gathered.size() + message.samples.size() > kMaxFrameBytes ||
                           !Keep(channel.gathered, message.samples, true);
      break;
    case ChannelAction::Finish:
      Deliver(channel, message.channelId, message.at);
      break;
    case ChannelAction::Abandon:
      ++counts_.ignored;
      channel.gathered.clear();
      break;
    case ChannelAction::Shut:
      ++counts_.closes;
      channel.gathered.clear();
      sink_.ChannelClosed(message.channelId, message.at);
      break;
  }
}

void ServiceModel::Deliver(Channel &channel, std::uint8_t channelId, Clock::TimePoint at) noexcept {
  const std::size_t sampleSize = channel.layout.SampleSize();
  if (channel.overflowed || sampleSize == 0 || channel.gathered.size() % sampleSize != 0) {
    ++counts_.malformed;
    channel.gathered.clear();
    return;
  }
  try {
    points_.resize(channel.gathered.size() / sampleSize);
  } catch (const std::bad_alloc &) {
    ++counts_.ignored;
    channel.gathered.clear();
    return;
  }
  ByteReader samples(channel.gathered);
  for (OutputPoint &point : points_) {
    point = channel.layout.Read(samples);
  }
  ++counts_.frames;
  sink_.TakeFrame({.channelId = channelId,
                   .serviceId = channel.serviceId,
                   .points = points_,
                   .duration = channel.chunk.duration,
                   .timestamp = channel.timestamp,
                   .once = (channel.chunk.flags & frame_flags::kOnce) != 0,
                   .arrived = at});
  channel.gathered.clear();
}

void ServiceModel::CloseSession(Clock::TimePoint at) noexcept {
  for (std::size_t id = 0; id < kChannelCount; ++id) {
    if (channels_[id].state != ChannelState::Closed) {
      Step(ChannelEvent::Close, {.channelId = static_cast<std::uint8_t>(id), .at = at});
    }
  }
}

}  // namespace qln::output::idn
