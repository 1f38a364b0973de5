// SPDX-License-Identifier: MIT
#include "output/idn/IdnStream.h"

#include <algorithm>
#include <array>
#include <new>
#include <vector>

#include "common/FailureText.h"
#include "output/idn/ChannelClose.h"
#include "output/idn/FrameFragments.h"
#include "output/idn/HelloHeader.h"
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

// The time `points` take at `pps`, split so that a long show does not
// overflow.
Clock::Duration TimeOf(std::uint64_t points, std::uint32_t pps) noexcept {
  return std::chrono::seconds(points / pps) + std::chrono::nanoseconds((points % pps) * 1'000'000'000 / pps);
}

std::uint64_t MicrosecondsOf(std::uint64_t points, std::uint32_t pps) noexcept {
  return points / pps * 1'000'000 + (points % pps) * 1'000'000 / pps;
}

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
    for (std::uint16_t t : PointTags(options.withIntensity)) {
      configuration_.tags[configuration_.tagCount++] = t;
    }
  }

  Status Reach() noexcept;
  Status Play(FrameSource &source);
  Status Close() noexcept;

 private:
  // The body of the unit's answer to `request`, left in reply_.
  Expected<std::span<const std::uint8_t>> Ask(Command request, Command answer, const char *what) noexcept;
  Unexpected TimedOutAsking(const char *what) const noexcept;
  Status CheckService() noexcept;
  // False when `stop` came first.
  bool WaitUntil(Clock::TimePoint deadline) noexcept;
  Status SendFrame(const std::vector<OutputPoint> &frame, std::uint64_t pointsBefore);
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
  std::uint16_t sequence_ = 0;
  Clock::TimePoint start_{};
  std::uint64_t startMicroseconds_ = 0;
  bool configured_ = false;
  Clock::TimePoint lastConfiguration_{};
  std::vector<std::uint8_t> samples_;
  std::array<std::uint8_t, kMaxDatagram> datagram_{};
  std::array<std::uint8_t, kMaxDatagram> reply_{};
};

Expected<std::span<const std::uint8_t>> Player::Ask(Command request, Command answer, const char *what) noexcept {
  const std::uint16_t sequence = sequence_++;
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
  return options_.serviceId == 0 ? Status{} : CheckService();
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

bool Player::WaitUntil(Clock::TimePoint deadline) noexcept {
  while (!stop_.load(std::memory_order_relaxed)) {
    const Clock::TimePoint now = clock_.Now();
    if (now >= deadline) {
      return true;
    }
    clock_.SleepUntil(std::min(deadline, now + kStopSlice));
  }
  return false;
}

Status Player::Play(FrameSource &source) {
  start_ = clock_.Now();
  startMicroseconds_ = static_cast<std::uint64_t>(
      std::chrono::duration_cast<std::chrono::microseconds>(start_.time_since_epoch()).count());
  std::vector<OutputPoint> frame;
  std::uint64_t pointsBefore = 0;
  while (!stop_.load(std::memory_order_relaxed) && source.NextFrame(frame)) {
    if (!WaitUntil(start_ + TimeOf(pointsBefore, pps_) - options_.lead)) {
      break;
    }
    if (!frame.empty()) {
      if (const Status sent = SendFrame(frame, pointsBefore); !sent) {
        return sent;
      }
    }
    // An empty frame holds the time of one point, so that a source of
    // nothing but empty frames is paced too.
    pointsBefore += std::max<std::size_t>(frame.size(), 1);
    const auto shown =
        std::chrono::duration_cast<std::chrono::microseconds>(clock_.Now() - start_).count() * pps_ / 1'000'000;
    status_.bufferFullness.store(static_cast<std::int32_t>(
        std::clamp<std::int64_t>(static_cast<std::int64_t>(pointsBefore) - shown, 0, INT32_MAX)));
  }
  // The unit shows the last frame until the channel closes: it closes once
  // that frame has had its time, or at once on stop.
  WaitUntil(start_ + TimeOf(pointsBefore, pps_));
  return Close();
}

Status Player::SendFrame(const std::vector<OutputPoint> &frame, std::uint64_t pointsBefore) {
  const std::uint64_t duration = MicrosecondsOf(pointsBefore + frame.size(), pps_) - MicrosecondsOf(pointsBefore, pps_);
  if (duration > FrameChunkHeader::kMaxDuration) {
    NoteFailure("a frame of %lu points takes %llu us at %u points a second, longer than IDN carries",
                static_cast<unsigned long>(frame.size()), static_cast<unsigned long long>(duration), pps_);
    if (const Status closed = Close(); !closed) {
      return closed;
    }
    return Unexpected{Cause::TooLarge};
  }
  samples_.resize(frame.size() * layout_.SampleSize());
  ByteWriter writer(samples_);
  for (const OutputPoint &point : frame) {
    layout_.Write(writer, point);
  }
  const Clock::TimePoint now = clock_.Now();
  const bool configure = !configured_ || now - lastConfiguration_ >= kConfigurationInterval;
  FrameFragments fragments({.channelId = options_.channelId,
                            .configuration = configure ? &configuration_ : nullptr,
                            .chunk = {.duration = static_cast<std::uint32_t>(duration)},
                            .timestamp = TimestampAt(pointsBefore),
                            .samples = samples_});
  while (!fragments.Done()) {
    const std::size_t length = fragments.WriteNext(datagram_, sequence_++);
    if (length == 0) {
      NoteFailure("an IDN frame's headers leave no room in a datagram");
      return Unexpected{Cause::TooLarge};
    }
    if (const Status sent = datagrams_.SendTo(unit_, std::span(datagram_).first(length)); !sent) {
      return sent;
    }
  }
  if (configure) {
    configured_ = true;
    lastConfiguration_ = now;
  }
  status_.pointsSent.fetch_add(frame.size(), std::memory_order_relaxed);
  status_.framesSent.fetch_add(1, std::memory_order_relaxed);
  return {};
}

Status Player::Close() noexcept {
  ByteWriter channel(datagram_);
  WritePacketHeader(channel, {.command = Command::ChannelMessage, .sequence = sequence_++});
  WriteChannelClose(
      channel, options_.channelId,
      static_cast<std::uint32_t>(
          std::chrono::duration_cast<std::chrono::microseconds>(clock_.Now().time_since_epoch()).count()));
  if (const Status sent = datagrams_.SendTo(unit_, std::span(datagram_).first(channel.Position())); !sent) {
    return sent;
  }
  ByteWriter session(datagram_);
  WritePacketHeader(session, {.command = Command::Close, .sequence = sequence_++});
  return datagrams_.SendTo(unit_, std::span(datagram_).first(session.Position()));
}

}  // namespace

Status PlayIdn(FrameSource &source, Datagrams &datagrams, const Endpoint &unit, Clock &clock,
               const StreamSettings &settings, const IdnStreamOptions &options, const std::atomic<bool> &stop,
               PlayStatus &status) noexcept {
  Player player(datagrams, unit, clock, settings, options, stop, status);
  if (const Status reached = player.Reach(); !reached) {
    return reached;
  }
  try {
    return player.Play(source);
  } catch (const std::bad_alloc &) {
    if (const Status closed = player.Close(); !closed) {
      return closed;
    }
    NoteFailure("no memory for a frame's samples");
    return Unexpected{Cause::OutOfMemory};
  }
}

}  // namespace qln::output::idn
