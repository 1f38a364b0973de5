// SPDX-License-Identifier: MIT
#include "output/idn/IdnStream.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <new>
#include <span>
#include <vector>

#include "common/FailureText.h"
#include "output/idn/ChannelClose.h"
#include "output/idn/ChunkMessage.h"
#include "output/idn/FrameFragments.h"
#include "output/idn/HelloHeader.h"
#include "output/idn/KeepAlive.h"
#include "output/idn/Ping.h"
#include "output/idn/SampleLayout.h"
#include "output/idn/ScanResponse.h"
#include "output/idn/ServiceMapResponse.h"

namespace qln::output::idn {

namespace {

using namespace std::chrono_literals;

// A unit keeps a configuration only so long; sent again this often, a unit
// that lost it (or restarted) shows the stream again within a moment.
constexpr Clock::Duration kConfigurationInterval = 200ms;
// The longest a wait goes without looking at `stop`.
constexpr Clock::Duration kStopSlice = 5ms;
// The unit is asked to answer this often, so that its silence is known
// within the reply timeout with pings to spare for the lost ones.
constexpr Clock::Duration kPingInterval = 200ms;
// Well inside the unit's session timeout, so that a keep-alive or two lost
// on the way do not end the session in a long frame or a pause.
constexpr Clock::Duration kKeepAliveInterval = 250ms;
// A wave goes in pieces of about this long: few datagrams, and little in
// flight when a stop comes.
constexpr std::uint64_t kWaveChunkMicroseconds = 10'000;
// Answers read at one look, so that a flood of them cannot hold the pacing.
constexpr int kAnswersAtOnce = 16;

// The time `points` take at `pps`, split so that a long show does not
// overflow.
Clock::Duration TimeOf(std::uint64_t points, std::uint32_t pps) noexcept {
  return std::chrono::seconds(points / pps) + std::chrono::nanoseconds((points % pps) * 1'000'000'000 / pps);
}

std::uint64_t MicrosecondsOf(std::uint64_t points, std::uint32_t pps) noexcept {
  return points / pps * 1'000'000 + (points % pps) * 1'000'000 / pps;
}

// The fewest points that take at least `microseconds` at `pps`, wherever
// on the timeline they fall.
std::uint64_t PointsLasting(std::uint64_t microseconds, std::uint32_t pps) noexcept {
  return ((microseconds + 1) * pps + 999'999) / 1'000'000;
}

// Where the beam is, unlit.
OutputPoint DarkAt(const OutputPoint &point) noexcept { return {.x = point.x, .y = point.y}; }

// The first failure of several steps and its words, which the failures of
// the steps after it would replace.
class FirstFailure {
 public:
  void Keep(const Status &step) noexcept {
    if (status_ && !step) {
      status_ = step;
      std::snprintf(words_.data(), words_.size(), "%s", FailureText());
    }
  }
  Status Result() const noexcept {
    if (!status_) {
      NoteFailure("%s", words_.data());
    }
    return status_;
  }

 private:
  Status status_;
  std::array<char, 512> words_{};
};

class Player {
 public:
  Player(Datagrams &datagrams, const Endpoint &unit, Clock &clock, const StreamSettings &settings,
         const IdnStreamOptions &options, const std::atomic<bool> &stop, PlayStatus &status) noexcept
      : datagrams_(datagrams),
        unit_(unit),
        clock_(clock),
        settings_(settings),
        options_(options),
        pps_(std::max<std::uint32_t>(settings.pointsPerSecond, 1)),
        stop_(stop),
        status_(status),
        layout_(*SampleLayout::FromTags(PointTags(options.withIntensity))) {
    configuration_.serviceId = options.serviceId;
    configuration_.serviceMode =
        options.mode == StreamMode::Wave ? service_mode::kGraphicContinuous : service_mode::kGraphicDiscrete;
    for (std::uint16_t t : PointTags(options.withIntensity)) {
      configuration_.tags[configuration_.tagCount++] = t;
    }
    if (options.mode == StreamMode::Wave) {
      // Every piece of the wave as long as a unit takes, and the last, the
      // rest of the show with its dark end, within one datagram.
      darkSamples_ = std::max<std::uint64_t>(FrameChunkHeader::kLeastFrameSamples,
                                             PointsLasting(FrameChunkHeader::kShortestWave, pps_));
      // A datagram's room bounds it, so it is a count of samples in memory.
      waveChunk_ = static_cast<std::size_t>(
          std::min<std::uint64_t>(std::max(darkSamples_, PointsLasting(kWaveChunkMicroseconds, pps_)),
                                  WaveRoom() > darkSamples_ ? WaveRoom() - darkSamples_ : 0));
    }
  }

  Status Prepare() const noexcept;
  Status Reach() noexcept;
  // The show to its end, a stop, or a failure.
  Status Play(FrameSource &source) {
    start_ = clock_.Now();
    startMicroseconds_ = static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::microseconds>(start_.time_since_epoch()).count());
    return options_.mode == StreamMode::Wave ? PlayWave(source) : PlayFrames(source);
  }
  // Dark and closed after what `played` reached; its failure, or the
  // first of the end's own.
  Status Finish(const Status &played) noexcept;

 private:
  enum class Woke : std::uint8_t { AtDeadline, Stopped };

  // The body of the unit's answer to `request`, left in reply_.
  Expected<std::span<const std::uint8_t>> Ask(Command request, Command answer, const char *what) noexcept;
  Unexpected TimedOutAsking(const char *what) const noexcept;
  Status CheckService() noexcept;
  // While it waits it tends the session; Stopped when `stop` came first.
  Expected<Woke> WaitUntil(Clock::TimePoint deadline) noexcept;
  // Pings the unit, takes its answers, keeps the session alive; TimedOut
  // once the unit has been silent for the reply timeout.
  Status Tend() noexcept;
  bool Stopping() noexcept;
  Status PlayFrames(FrameSource &source);
  Status PlayWave(FrameSource &source);
  // `samples` at the end of what was sent, taking the time of `points`
  // points: a frame, once, or a piece of the wave.
  Status SendSamples(std::span<const std::uint8_t> samples, std::uint64_t points) noexcept;
  // What is left of the wave, then dark samples where the beam ends: the
  // last thing the channel shows.
  Status SendDarkEnding(std::span<const OutputPoint> rest) noexcept;
  Status SendRealtime(std::span<const std::uint8_t> datagram) noexcept;
  Status Close() noexcept;
  void NoteShown(std::size_t points) noexcept;
  std::uint64_t WaveRoom() const noexcept {
    return (kMaxDatagram - ChunkOverhead(&configuration_)) / layout_.SampleSize();
  }
  Clock::TimePoint DueAt(std::uint64_t points) const noexcept { return start_ + TimeOf(points, pps_); }
  std::uint32_t TimestampAt(std::uint64_t points) const noexcept {
    return static_cast<std::uint32_t>(startMicroseconds_ + MicrosecondsOf(points, pps_));
  }

  Datagrams &datagrams_;
  const Endpoint unit_;
  Clock &clock_;
  const StreamSettings &settings_;
  const IdnStreamOptions &options_;
  const std::uint32_t pps_;
  const std::atomic<bool> &stop_;
  PlayStatus &status_;
  const SampleLayout layout_;
  ChannelConfiguration configuration_;
  std::uint64_t darkSamples_ = FrameChunkHeader::kLeastFrameSamples;
  std::size_t waveChunk_ = 0;
  // Real-time packets count up without a gap, as the unit checks; scans and
  // pings are no part of the session and count on their own.
  std::uint16_t sequence_ = 0;
  std::uint16_t helloSequence_ = 0;
  std::uint32_t pings_ = 0;
  Clock::TimePoint start_{};
  std::uint64_t startMicroseconds_ = 0;
  // The points' time of all that was sent, from the start.
  std::uint64_t timeline_ = 0;
  // The last point sent: where the beam is.
  OutputPoint beam_{};
  // The unit has a session and the channel: a real-time packet went.
  bool streaming_ = false;
  bool stopped_ = false;
  bool endedDark_ = false;
  Clock::TimePoint lastConfiguration_{};
  Clock::TimePoint lastSent_{};
  Clock::TimePoint lastAnswer_{};
  Clock::TimePoint nextPing_{};
  std::vector<std::uint8_t> samples_;
  // The wave's points not yet sent.
  std::vector<OutputPoint> pending_;
  std::array<std::uint8_t, kMaxDatagram> chunkSamples_{};
  std::array<std::uint8_t, kMaxDatagram> datagram_{};
  std::array<std::uint8_t, kMaxDatagram> reply_{};
};

Status Player::Prepare() const noexcept {
  if (options_.mode == StreamMode::Wave && 2 * darkSamples_ > WaveRoom()) {
    NoteFailure("at %u points a second the pieces of an IDN wave, %u us at the least, do not fit its datagrams", pps_,
                FrameChunkHeader::kShortestWave);
    return Unexpected{Cause::TooLarge};
  }
  return {};
}

Expected<std::span<const std::uint8_t>> Player::Ask(Command request, Command answer, const char *what) noexcept {
  const std::uint16_t sequence = helloSequence_++;
  ByteWriter writer(datagram_);
  WritePacketHeader(writer, {.command = request, .sequence = sequence});
  if (const Status sent = datagrams_.SendTo(unit_, std::span(datagram_).first(writer.Position())); !sent) {
    return Unexpected{sent.error()};
  }
  const Clock::TimePoint deadline = clock_.Now() + settings_.replyTimeout;
  while (true) {
    const auto received = datagrams_.ReceiveFrom(reply_, deadline);
    if (!received) {
      return received.error() == Cause::TimedOut ? TimedOutAsking(what) : Unexpected{received.error()};
    }
    // A peer that keeps talking must not hold the wait past its deadline.
    if (received->from.address != unit_.address) {
      if (clock_.Now() >= deadline) {
        return TimedOutAsking(what);
      }
      continue;
    }
    ByteReader reader(std::span<const std::uint8_t>(reply_).first(received->length));
    const auto header = ParsePacketHeader(reader);
    if (!header) {
      NoteFailure("the IDN unit answered a %s request with %lu bytes, too few for a packet header", what,
                  static_cast<unsigned long>(received->length));
      return Unexpected{Cause::BadReply};
    }
    // Anything else the unit says, or an answer to an earlier request, is
    // not the answer awaited.
    if (header->command == answer && header->sequence == sequence) {
      lastAnswer_ = clock_.Now();
      return reader.Take(reader.Remaining());
    }
    if (clock_.Now() >= deadline) {
      return TimedOutAsking(what);
    }
  }
}

Unexpected Player::TimedOutAsking(const char *what) const noexcept {
  NoteFailure("the IDN unit at %u.%u.%u.%u did not answer a %s request within %lld ms", unit_.address >> 24,
              unit_.address >> 16 & 0xFFu, unit_.address >> 8 & 0xFFu, unit_.address & 0xFFu, what,
              static_cast<long long>(settings_.replyTimeout.count()));
  return Unexpected{Cause::TimedOut};
}

Status Player::Reach() noexcept {
  const auto body = Ask(Command::ScanRequest, Command::ScanResponse, "scan");
  if (!body) {
    return Unexpected{body.error()};
  }
  ByteReader reader(*body);
  const auto unit = ParseScanResponse(reader);
  if (!unit) {
    NoteFailure("the IDN unit's scan response is malformed (%lu bytes)", static_cast<unsigned long>(body->size()));
    return Unexpected{Cause::BadReply};
  }
  if ((unit->status & scan_status::kRefusing) != 0 || (unit->status & scan_status::kRealtime) == 0) {
    NoteFailure("the IDN unit takes no stream now (status %02X:%s%s%s%s%s)", unit->status,
                (unit->status & scan_status::kMalfunction) != 0 ? " malfunction" : "",
                (unit->status & scan_status::kOffline) != 0 ? " offline" : "",
                (unit->status & scan_status::kExcluded) != 0 ? " excluded" : "",
                (unit->status & scan_status::kOccupied) != 0 ? " occupied" : "",
                (unit->status & scan_status::kRealtime) == 0 ? " no real-time streams" : "");
    return Unexpected{Cause::DacRefused};
  }
  if (options_.serviceId != 0) {
    if (const Status found = CheckService(); !found) {
      return found;
    }
  }
  nextPing_ = lastAnswer_ + kPingInterval;
  return {};
}

Status Player::CheckService() noexcept {
  const auto body = Ask(Command::ServiceMapRequest, Command::ServiceMapResponse, "service map");
  if (!body) {
    return Unexpected{body.error()};
  }
  ByteReader reader(*body);
  const auto map = ParseServiceMapResponse(reader);
  if (!map) {
    NoteFailure("the IDN unit's service map is malformed (%lu bytes)", static_cast<unsigned long>(body->size()));
    return Unexpected{Cause::BadReply};
  }
  for (const ServiceEntry &service : map->Services()) {
    if (service.serviceId == options_.serviceId && service.serviceType == kLaserProjectorService) {
      return {};
    }
  }
  NoteFailure("the IDN unit has no laser projector service %u", options_.serviceId);
  return Unexpected{Cause::DacRefused};
}

bool Player::Stopping() noexcept {
  stopped_ = stopped_ || stop_.load(std::memory_order_relaxed);
  return stopped_;
}

Expected<Player::Woke> Player::WaitUntil(Clock::TimePoint deadline) noexcept {
  while (true) {
    if (Stopping()) {
      return Woke::Stopped;
    }
    if (const Status tended = Tend(); !tended) {
      return Unexpected{tended.error()};
    }
    const Clock::TimePoint now = clock_.Now();
    if (now >= deadline) {
      return Woke::AtDeadline;
    }
    // Woken for the next ping and the end of the unit's time to answer
    // too, so that its silence is known exactly when it is due.
    clock_.SleepUntil(std::min({deadline, now + kStopSlice, nextPing_, lastAnswer_ + settings_.replyTimeout}));
  }
}

Status Player::Tend() noexcept {
  const Clock::TimePoint now = clock_.Now();
  if (now >= nextPing_) {
    ByteWriter writer(datagram_);
    const std::array<std::uint8_t, 4> payload = {
        static_cast<std::uint8_t>(pings_ >> 24), static_cast<std::uint8_t>(pings_ >> 16 & 0xFFu),
        static_cast<std::uint8_t>(pings_ >> 8 & 0xFFu), static_cast<std::uint8_t>(pings_ & 0xFFu)};
    ++pings_;
    WritePacketHeader(writer, {.command = Command::PingRequest, .sequence = helloSequence_++});
    WritePingPayload(writer, payload);
    if (const Status sent = datagrams_.SendTo(unit_, std::span(datagram_).first(writer.Position())); !sent) {
      return sent;
    }
    nextPing_ = now + kPingInterval;
  }
  if (streaming_ && now - lastSent_ >= kKeepAliveInterval) {
    ByteWriter writer(datagram_);
    WritePacketHeader(writer, {.command = Command::ChannelMessage, .sequence = sequence_});
    WriteKeepAlive(writer, options_.channelId, TimestampAt(timeline_));
    if (const Status sent = SendRealtime(std::span(datagram_).first(writer.Position())); !sent) {
      return sent;
    }
  }
  for (int taken = 0; taken < kAnswersAtOnce; ++taken) {
    // A look, not a wait: the wait is the clock's.
    const auto received = datagrams_.ReceiveFrom(reply_, now);
    if (!received) {
      if (received.error() != Cause::TimedOut) {
        return Unexpected{received.error()};
      }
      ClearFailureText();
      break;
    }
    ByteReader reader(std::span<const std::uint8_t>(reply_).first(received->length));
    const auto header = ParsePacketHeader(reader);
    if (received->from.address == unit_.address && header && header->command == Command::PingResponse) {
      lastAnswer_ = clock_.Now();
    }
  }
  if (clock_.Now() - lastAnswer_ >= settings_.replyTimeout) {
    NoteFailure("the IDN unit stopped answering: nothing came back from %u.%u.%u.%u for %lld ms", unit_.address >> 24,
                unit_.address >> 16 & 0xFFu, unit_.address >> 8 & 0xFFu, unit_.address & 0xFFu,
                static_cast<long long>(settings_.replyTimeout.count()));
    return Unexpected{Cause::TimedOut};
  }
  return {};
}

Status Player::PlayFrames(FrameSource &source) {
  std::vector<OutputPoint> frame;
  while (!Stopping() && source.NextFrame(frame)) {
    const auto woke = WaitUntil(DueAt(timeline_) - options_.lead);
    if (!woke) {
      return Unexpected{woke.error()};
    }
    if (*woke == Woke::Stopped) {
      return {};
    }
    if (frame.empty()) {
      // An empty frame holds the time of one point, so that a source of
      // nothing but empty frames is paced too.
      ++timeline_;
      continue;
    }
    // A frame of one point goes as its sample twice: the first is only
    // where the beam starts, the second is drawn, in the point's time.
    const std::size_t samples = std::max(frame.size(), FrameChunkHeader::kLeastFrameSamples);
    samples_.resize(samples * layout_.SampleSize());
    ByteWriter writer(samples_);
    for (std::size_t i = 0; i < samples; ++i) {
      layout_.Write(writer, frame[std::min(i, frame.size() - 1)]);
    }
    if (const Status sent = SendSamples(samples_, frame.size()); !sent) {
      return sent;
    }
    beam_ = frame.back();
    status_.framesSent.fetch_add(1, std::memory_order_relaxed);
    NoteShown(frame.size());
  }
  if (stopped_ || !streaming_) {
    return {};
  }
  const auto woke = WaitUntil(DueAt(timeline_) - options_.lead);
  if (!woke) {
    return Unexpected{woke.error()};
  }
  return *woke == Woke::Stopped ? Status{} : SendDarkEnding({});
}

Status Player::PlayWave(FrameSource &source) {
  std::vector<OutputPoint> frame;
  std::size_t next = 0;
  bool ended = false;
  while (true) {
    while (!ended && pending_.size() - next < waveChunk_ && !Stopping()) {
      if (!source.NextFrame(frame)) {
        ended = true;
        break;
      }
      pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(next));
      next = 0;
      if (frame.empty()) {
        // An empty frame holds the time of one point, dark where the beam
        // is, so that the wave keeps its pace.
        pending_.push_back(DarkAt(pending_.empty() ? beam_ : pending_.back()));
      } else {
        pending_.insert(pending_.end(), frame.begin(), frame.end());
      }
      status_.framesSent.fetch_add(1, std::memory_order_relaxed);
    }
    if (stopped_) {
      return {};
    }
    if (pending_.size() - next < waveChunk_) {
      break;
    }
    const auto woke = WaitUntil(DueAt(timeline_) - options_.lead);
    if (!woke) {
      return Unexpected{woke.error()};
    }
    if (*woke == Woke::Stopped) {
      return {};
    }
    const auto chunk = std::span<const OutputPoint>(pending_).subspan(next, waveChunk_);
    ByteWriter writer(chunkSamples_);
    for (const OutputPoint &point : chunk) {
      layout_.Write(writer, point);
    }
    if (const Status sent = SendSamples(std::span(chunkSamples_).first(writer.Position()), chunk.size()); !sent) {
      return sent;
    }
    beam_ = chunk.back();
    next += chunk.size();
    NoteShown(chunk.size());
  }
  const auto rest = std::span<const OutputPoint>(pending_).subspan(next);
  if (rest.empty() && !streaming_) {
    return {};
  }
  const auto woke = WaitUntil(DueAt(timeline_) - options_.lead);
  if (!woke) {
    return Unexpected{woke.error()};
  }
  if (*woke == Woke::Stopped) {
    return {};
  }
  NoteShown(rest.size());
  return SendDarkEnding(rest);
}

void Player::NoteShown(std::size_t points) noexcept {
  status_.pointsSent.fetch_add(points, std::memory_order_relaxed);
  const auto shown =
      std::chrono::duration_cast<std::chrono::microseconds>(clock_.Now() - start_).count() * pps_ / 1'000'000;
  status_.bufferFullness.store(
      static_cast<std::int32_t>(std::clamp<std::int64_t>(static_cast<std::int64_t>(timeline_) - shown, 0, INT32_MAX)));
}

Status Player::SendSamples(std::span<const std::uint8_t> samples, std::uint64_t points) noexcept {
  const std::uint64_t duration = MicrosecondsOf(timeline_ + points, pps_) - MicrosecondsOf(timeline_, pps_);
  if (duration > FrameChunkHeader::kMaxDuration) {
    NoteFailure("a frame of %llu points takes %llu us at %u points a second, longer than IDN carries",
                static_cast<unsigned long long>(points), static_cast<unsigned long long>(duration), pps_);
    return Unexpected{Cause::TooLarge};
  }
  const Clock::TimePoint now = clock_.Now();
  const bool configure = !streaming_ || now - lastConfiguration_ >= kConfigurationInterval;
  const bool wave = options_.mode == StreamMode::Wave;
  const ChannelConfiguration *configuration = configure ? &configuration_ : nullptr;
  const FrameChunkHeader chunk{.flags = wave ? std::uint8_t{0} : frame_flags::kOnce,
                               .duration = static_cast<std::uint32_t>(duration)};
  const std::uint32_t timestamp = TimestampAt(timeline_);
  FrameFragments fragments({.channelId = options_.channelId,
                            .configuration = configuration,
                            .chunk = chunk,
                            .timestamp = timestamp,
                            .samples = samples});
  // A piece of the wave is never cut: it is given no more than one
  // datagram holds.
  const auto writeNext = [&]() noexcept -> std::size_t {
    if (!wave) {
      return fragments.WriteNext(datagram_, sequence_);
    }
    ByteWriter writer(datagram_);
    return WriteChunkDatagram(writer, sequence_,
                              {.channelId = options_.channelId,
                               .chunkType = chunk_type::kWave,
                               .configuration = configuration,
                               .chunk = chunk,
                               .timestamp = timestamp,
                               .samples = samples})
               ? writer.Position()
               : 0;
  };
  Status sent;
  std::size_t datagrams = 0;
  while (sent && (wave ? datagrams == 0 : !fragments.Done())) {
    const std::size_t length = writeNext();
    if (length == 0) {
      NoteFailure("an IDN chunk of %llu points does not fit its datagrams", static_cast<unsigned long long>(points));
      return Unexpected{Cause::TooLarge};
    }
    sent = SendRealtime(std::span(datagram_).first(length));
    if (sent) {
      ++datagrams;
    }
  }
  // Once any of it went, what comes after is stamped after all of it.
  if (datagrams > 0) {
    timeline_ += points;
    if (configure) {
      lastConfiguration_ = now;
    }
  }
  return sent;
}

Status Player::SendDarkEnding(std::span<const OutputPoint> rest) noexcept {
  // Ended once, whether or not it reached the unit.
  endedDark_ = true;
  const OutputPoint dark = DarkAt(rest.empty() ? beam_ : rest.back());
  ByteWriter writer(chunkSamples_);
  for (const OutputPoint &point : rest) {
    layout_.Write(writer, point);
  }
  for (std::uint64_t i = 0; i < darkSamples_; ++i) {
    layout_.Write(writer, dark);
  }
  beam_ = dark;
  return SendSamples(std::span(chunkSamples_).first(writer.Position()), rest.size() + darkSamples_);
}

Status Player::SendRealtime(std::span<const std::uint8_t> datagram) noexcept {
  if (const Status sent = datagrams_.SendTo(unit_, datagram); !sent) {
    return sent;
  }
  ++sequence_;
  streaming_ = true;
  lastSent_ = clock_.Now();
  return {};
}

Status Player::Finish(const Status &played) noexcept {
  if (!streaming_) {
    // The unit has no session of this player's to end.
    return played;
  }
  FirstFailure first;
  first.Keep(played);
  if (played && endedDark_) {
    // The show's end: closed once its last samples have played, or at once
    // on a stop.
    const auto woke = WaitUntil(DueAt(timeline_));
    if (!woke) {
      first.Keep(Unexpected{woke.error()});
    }
  } else if (!endedDark_) {
    // A stop or a failure: dark right after what was sent, which a unit
    // that keeps to the timestamps shows first.
    first.Keep(SendDarkEnding({}));
  }
  first.Keep(Close());
  return first.Result();
}

Status Player::Close() noexcept {
  // Stamped at the end of all that was sent, the dark end with it.
  const std::uint32_t end = TimestampAt(timeline_);
  ByteWriter channel(datagram_);
  WritePacketHeader(channel, {.command = Command::ChannelMessage, .sequence = sequence_});
  WriteChannelClose(channel, options_.channelId, end);
  if (const Status sent = SendRealtime(std::span(datagram_).first(channel.Position())); !sent) {
    return sent;
  }
  ByteWriter session(datagram_);
  WritePacketHeader(session, {.command = Command::Close, .sequence = sequence_});
  return SendRealtime(std::span(datagram_).first(session.Position()));
}

}  // namespace

Status PlayIdn(FrameSource &source, Datagrams &datagrams, const Endpoint &unit, Clock &clock,
               const StreamSettings &settings, const IdnStreamOptions &options, const std::atomic<bool> &stop,
               PlayStatus &status) noexcept {
  Player player(datagrams, unit, clock, settings, options, stop, status);
  if (const Status prepared = player.Prepare(); !prepared) {
    return prepared;
  }
  if (const Status reached = player.Reach(); !reached) {
    return reached;
  }
  Status played;
  try {
    played = player.Play(source);
  } catch (const std::bad_alloc &) {
    NoteFailure("no memory for a frame's samples");
    played = Unexpected{Cause::OutOfMemory};
  }
  return player.Finish(played);
}

}  // namespace qln::output::idn
