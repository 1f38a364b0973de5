// SPDX-License-Identifier: MIT
#include "output/idn/ServiceModel.h"

#include <algorithm>
#include <chrono>
#include <new>
#include <utility>

#include "output/idn/Acknowledge.h"
#include "output/idn/ChannelConfiguration.h"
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

// Timestamps wrap every 71 minutes: `a` is before `b` when it is less than
// half the circle behind.
bool Earlier(std::uint32_t a, std::uint32_t b) noexcept { return static_cast<std::int32_t>(a - b) < 0; }

}  // namespace

ServiceModel::ServiceModel(const ScanResponse &unit, const ServiceMapResponse &services, FrameSink &sink) noexcept
    : unit_(unit), services_(services), sink_(sink) {}

std::size_t ServiceModel::Receive(std::span<const std::uint8_t> datagram, Clock::TimePoint at,
                                  std::span<std::uint8_t> reply) noexcept {
  Advance(at);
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

void ServiceModel::Advance(Clock::TimePoint now) noexcept {
  const bool silent = session_.open && now - session_.lastInput >= kSessionTimeout;
  const Clock::TimePoint until = silent ? session_.lastInput + kSessionTimeout : now;
  PlayOut(until);
  if (silent) {
    Note(Fault::SilentSender, until, 0, 0, 0);
    EndSession(until);
  }
}

void ServiceModel::PlayOut(Clock::TimePoint until) noexcept {
  for (std::size_t id = 0; id < kChannelCount; ++id) {
    Channel &channel = channels_[id];
    if (channel.lit && !channel.repeats && channel.showsUntil <= until) {
      channel.lit = false;
      sink_.ChannelIdle(static_cast<std::uint8_t>(id), channel.showsUntil);
    }
  }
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
  if (!session_.open && closes && request.AtEnd()) {
    // The end of a session that is not there.
    ack.result = ack_result::kNotConnected;
  } else {
    if (!session_.open) {
      session_ = {.open = true, .nextSequence = header.sequence, .events = ack_event::kNewSession};
    }
    // Each real-time packet of a session counts up by one; pings and scans
    // are no part of it.
    if (header.sequence != session_.nextSequence) {
      Note(Fault::SequenceGap, at, 0, session_.nextSequence, header.sequence);
      session_.events |= ack_event::kSequenceBroken;
    }
    session_.nextSequence = static_cast<std::uint16_t>(header.sequence + 1);
    session_.lastInput = at;
    // Without a message: a keep-alive, or the end of the session.
    if (!request.AtEnd() && !TakeChannelMessage(request, header.sequence, at)) {
      ++counts_.malformed;
      ack.result = ack_result::kBadPayload;
    }
    ack.events = std::exchange(session_.events, std::uint16_t{0});
    if (closes) {
      EndSession(at);
    }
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
  Channel &channel = channels_[header->channelId];
  const bool backwards = Backwards(channel, *header, at);
  Message message{.channelId = header->channelId, .sequence = sequence, .timestamp = header->timestamp, .at = at};
  message.layout = &channel.layout;
  message.serviceId = channel.serviceId;
  message.serviceMode = channel.serviceMode;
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
      const bool graphic = configuration->serviceMode == service_mode::kGraphicDiscrete ||
                           configuration->serviceMode == service_mode::kGraphicContinuous;
      if (service == nullptr || !graphic) {
        ++counts_.ignored;
        return true;
      }
      message.layout = &*layout;
      message.serviceId = service->serviceId;
      message.serviceMode = configuration->serviceMode;
      message.dataMatch = configuration->flags & configuration_flags::kDataMatchMask;
      const bool wasOpen = channel.state != ChannelState::Closed;
      const bool hadColour = wasOpen && channel.layout.HasColour();
      const bool routes = (configuration->flags & configuration_flags::kRouting) != 0;
      Step(routes ? ChannelEvent::Route : ChannelEvent::Reconfigure, message);
      // Once for each configuration that takes the colour away, not each
      // time a sender repeats it.
      if (channel.state != ChannelState::Closed && !channel.layout.HasColour() && (!wasOpen || hadColour)) {
        Note(Fault::NoColour, at, header->channelId, 0, 0);
      }
    }
  }
  if (!TakeChunk(reader, *header, backwards, message)) {
    return false;
  }
  if (closeAfter) {
    Step(ChannelEvent::Close, message);
  }
  return true;
}

bool ServiceModel::Backwards(Channel &channel, const ChannelMessageHeader &header, Clock::TimePoint at) noexcept {
  const bool wave = header.chunkType == chunk_type::kWave && channel.waving;
  std::uint32_t reached = channel.lastTimestamp;
  if (wave && (!channel.stamped || Earlier(reached, channel.waveEnd))) {
    reached = channel.waveEnd;
  }
  const bool backwards = (channel.stamped || wave) && Earlier(header.timestamp, reached);
  if (backwards) {
    Note(Fault::TimestampBackwards, at, header.channelId, reached, header.timestamp);
  }
  // A sender whose clock jumped back is told once, not at every message
  // after the jump.
  channel.stamped = true;
  channel.lastTimestamp = header.timestamp;
  return backwards;
}

bool ServiceModel::TakeChunk(ByteReader &reader, const ChannelMessageHeader &header, bool backwards,
                             Message &message) noexcept {
  Channel &channel = channels_[header.channelId];
  switch (header.chunkType) {
    case chunk_type::kVoid:
      return true;
    case chunk_type::kWave:
    case chunk_type::kFrame:
    case chunk_type::kFrameFirst: {
      const auto chunk = ParseFrameChunkHeader(reader);
      if (!chunk) {
        return false;
      }
      const bool wave = header.chunkType == chunk_type::kWave;
      const bool waveChannel = channel.serviceMode == service_mode::kGraphicContinuous;
      if ((chunk->flags & frame_flags::kDataMatchMask) != channel.dataMatch ||
          (channel.state != ChannelState::Closed && wave != waveChannel)) {
        // Meant for another configuration, or another mode, than the
        // channel has.
        ++counts_.ignored;
        return true;
      }
      if (wave) {
        // As a unit keeps the wave's chronology: the next chunk is due
        // where this one ends, whether or not this one is shown.
        channel.waving = true;
        channel.waveEnd = header.timestamp + chunk->duration;
        if (backwards) {
          ++counts_.ignored;
          return true;
        }
      }
      message.chunk = *chunk;
      message.samples = reader.Take(reader.Remaining());
      Step(header.chunkType == chunk_type::kFrameFirst ? ChannelEvent::First : ChannelEvent::Whole, message);
      return true;
    }
    case chunk_type::kFrameSequel: {
      message.samples = reader.Take(reader.Remaining());
      const bool inStep = channel.state != ChannelState::Gathering ||
                          message.sequence == static_cast<std::uint16_t>(channel.lastSequence + 1);
      Step(!inStep                      ? ChannelEvent::OutOfStep
           : header.configurationOrLast ? ChannelEvent::Last
                                        : ChannelEvent::Sequel,
           message);
      return true;
    }
    default:
      // The chunks of other service modes.
      ++counts_.ignored;
      return true;
  }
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
      channel.serviceMode = message.serviceMode;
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
      channel.lit = false;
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
  const std::size_t samples = channel.gathered.size() / sampleSize;
  if (!Showable(channel, channelId, samples, at)) {
    ++counts_.ignored;
    channel.gathered.clear();
    return;
  }
  try {
    points_.resize(samples);
  } catch (const std::bad_alloc &) {
    ++counts_.ignored;
    channel.gathered.clear();
    return;
  }
  ByteReader reader(channel.gathered);
  for (OutputPoint &point : points_) {
    point = channel.layout.Read(reader);
  }
  const bool wave = channel.serviceMode == service_mode::kGraphicContinuous;
  const bool once = wave || (channel.chunk.flags & frame_flags::kOnce) != 0;
  // Shown whole: what plays once waits for the one before it to end.
  Clock::TimePoint shownAt = std::max(UnitTime(channel.timestamp, at), at);
  if (channel.lit && !channel.repeats) {
    shownAt = std::max(shownAt, channel.showsUntil);
  }
  channel.lit = true;
  channel.repeats = !once;
  channel.showsUntil = shownAt + std::chrono::microseconds(channel.chunk.duration);
  ++counts_.frames;
  sink_.TakeFrame({.channelId = channelId,
                   .serviceId = channel.serviceId,
                   .points = points_,
                   .duration = channel.chunk.duration,
                   .timestamp = channel.timestamp,
                   .once = once,
                   .wave = wave,
                   .arrived = at,
                   .shownAt = shownAt});
  channel.gathered.clear();
}

bool ServiceModel::Showable(const Channel &channel, std::uint8_t channelId, std::size_t samples,
                            Clock::TimePoint at) noexcept {
  const bool wave = channel.serviceMode == service_mode::kGraphicContinuous;
  const auto counted = static_cast<std::uint32_t>(std::min<std::size_t>(samples, UINT32_MAX));
  if (samples == 0 && wave) {
    return false;
  }
  if (channel.chunk.duration == 0) {
    Note(Fault::ZeroDuration, at, channelId, 0, counted);
    return false;
  }
  if (wave && channel.chunk.duration < FrameChunkHeader::kShortestWave) {
    Note(Fault::ShortWave, at, channelId, FrameChunkHeader::kShortestWave, channel.chunk.duration);
    return false;
  }
  if (!wave && samples < FrameChunkHeader::kLeastFrameSamples) {
    Note(Fault::ShortFrame, at, channelId, FrameChunkHeader::kLeastFrameSamples, counted);
    return false;
  }
  return true;
}

Clock::TimePoint ServiceModel::UnitTime(std::uint32_t timestamp, Clock::TimePoint at) noexcept {
  if (!session_.clocked) {
    session_.clocked = true;
    session_.clockAt = at;
  } else {
    // From the last timestamp mapped, so that a long session's timestamps
    // may wrap.
    session_.clockAt += std::chrono::microseconds(static_cast<std::int32_t>(timestamp - session_.clockStamp));
  }
  session_.clockStamp = timestamp;
  return session_.clockAt;
}

void ServiceModel::EndSession(Clock::TimePoint at) noexcept {
  for (std::size_t id = 0; id < kChannelCount; ++id) {
    Channel &channel = channels_[id];
    if (channel.state != ChannelState::Closed) {
      Step(ChannelEvent::Close, {.channelId = static_cast<std::uint8_t>(id), .at = at});
    }
    channel.stamped = false;
    channel.waving = false;
    channel.lit = false;
  }
  session_ = {};
  sink_.SessionEnded(at);
}

void ServiceModel::Note(Fault kind, Clock::TimePoint at, std::uint8_t channelId, std::uint32_t expected,
                        std::uint32_t got) noexcept {
  sink_.NoteFault({.kind = kind, .at = at, .channelId = channelId, .expected = expected, .got = got});
}

}  // namespace qln::output::idn
