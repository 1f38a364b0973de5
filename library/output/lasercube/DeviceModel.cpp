// SPDX-License-Identifier: MIT
#include "output/lasercube/DeviceModel.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

#include "common/ByteOrder.h"
#include "output/lasercube/CommandBytes.h"
#include "output/lasercube/CommandReply.h"
#include "output/lasercube/FreeSamples.h"
#include "output/lasercube/SampleHeader.h"

namespace qln::output::lasercube {
namespace {

constexpr std::size_t kSwitchCommandSize = 2;
constexpr std::size_t kRateCommandSize = 5;

// The time `samples` take at `rate`, split so that a long show does not
// overflow.
Clock::Duration TimeOf(std::uint64_t samples, std::uint32_t rate) noexcept {
  return std::chrono::seconds(samples / rate) + std::chrono::nanoseconds((samples % rate) * 1'000'000'000 / rate);
}

const char *Bytes(std::size_t count) noexcept { return count == 1 ? "byte" : "bytes"; }

std::size_t Answer(std::span<std::uint8_t> reply, std::uint8_t command, std::uint8_t result) noexcept {
  ByteWriter writer(reply);
  return CommandReply{.command = command, .result = result}.Write(writer) ? writer.Position() : 0;
}

std::size_t AnswerFree(std::span<std::uint8_t> reply, std::size_t free) noexcept {
  ByteWriter writer(reply);
  return FreeSamples{.free = static_cast<std::uint16_t>(free)}.Write(writer) ? writer.Position() : 0;
}

}  // namespace

DeviceModel::DeviceModel(const Clock &clock, DeviceSink &sink, const FullInfo &identity)
    : clock_(clock), sink_(sink), identity_(identity), ring_(identity.bufferSize), rate_(identity.rate) {}

FullInfo DeviceModel::Info() const noexcept {
  FullInfo info = identity_;
  info.outputOn = outputOn_;
  info.rate = rate_;
  info.bufferFree = static_cast<std::uint16_t>(ring_.size() - held_);
  return info;
}

std::size_t DeviceModel::Receive(DevicePort port, std::span<const std::uint8_t> datagram,
                                 std::span<std::uint8_t> reply) noexcept {
  CatchUp();
  switch (port) {
    case DevicePort::Data:
      return TakeSamples(datagram, reply);
    case DevicePort::Command:
      return TakeCommand(datagram, reply);
    case DevicePort::Alive:
      Heard(false);
      if (datagram.empty() || datagram[0] != command::kGetAlive) {
        Note(clock_.Now(), "the alive port", "%lu %s, not the alive request, the only one it takes",
             static_cast<unsigned long>(datagram.size()), Bytes(datagram.size()));
        return 0;
      }
      return Answer(reply, command::kGetAlive, result::kDone);
  }
  return 0;
}

void DeviceModel::CatchUp() noexcept {
  const Clock::TimePoint now = clock_.Now();
  while (playing_) {
    const Clock::TimePoint due = DueAt(dueSinceBase_);
    if (due > now) {
      break;
    }
    if (held_ == 0) {
      // The next sample is due and there is none: the output has nothing to
      // show until samples come again.
      playing_ = false;
      if (outputOn_) {
        ++underruns_;
        Note(due, "the playback", "the buffer ran dry after %llu samples with the output on: an underrun",
             static_cast<unsigned long long>(shownInRun_));
        sink_.Blank(due);
      }
      break;
    }
    const Sample sample = ring_[first_];
    first_ = (first_ + 1) % ring_.size();
    --held_;
    ++dueSinceBase_;
    ++shownInRun_;
    lastShownAt_ = due;
    if (outputOn_) {
      sink_.Show(sample.Output(), due);
    }
  }
  if (streaming_ && now - lastHeard_ >= kSilence) {
    const Clock::TimePoint at = lastHeard_ + kSilence;
    streaming_ = false;
    ++streamsEnded_;
    if (outputOn_) {
      Note(at, "the sender", "nothing came for %lld ms with the output left on",
           static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(kSilence).count()));
    }
    sink_.StreamEnded(at);
  }
}

std::size_t DeviceModel::TakeSamples(std::span<const std::uint8_t> datagram, std::span<std::uint8_t> reply) noexcept {
  const Clock::TimePoint now = clock_.Now();
  Heard(true);
  samplesSinceCommand_ = true;
  ByteReader reader(datagram);
  const Expected<SampleHeader> header = SampleHeader::Parse(reader);
  if (!header || reader.Remaining() % Sample::kSize != 0) {
    Note(now, CommandName(command::kSampleData), "%lu %s that are no sample packet",
         static_cast<unsigned long>(datagram.size()), Bytes(datagram.size()));
    return 0;
  }
  if (nextMessage_ && header->message != *nextMessage_) {
    Note(now, CommandName(command::kSampleData), "message %u came where %u was due", unsigned{header->message},
         unsigned{*nextMessage_});
  }
  nextMessage_ = static_cast<std::uint8_t>(header->message + 1);
  const std::size_t samples = reader.Remaining() / Sample::kSize;
  received_ += samples;
  if (samples > SampleHeader::kMostSamples) {
    Note(now, CommandName(command::kSampleData), "%lu samples in one packet, more than the %lu a packet holds",
         static_cast<unsigned long>(samples), static_cast<unsigned long>(SampleHeader::kMostSamples));
  }
  const std::size_t room = ring_.size() - held_;
  if (samples > room) {
    Note(now, CommandName(command::kSampleData), "%lu samples overflow the buffer (%lu of %lu held)",
         static_cast<unsigned long>(samples), static_cast<unsigned long>(held_),
         static_cast<unsigned long>(ring_.size()));
  }
  bool wide = false;
  for (std::size_t i = 0; i < std::min(samples, room); ++i) {
    const Sample sample = *Sample::Parse(reader);
    if (!sample.WithinTwelveBits() && !wide) {
      wide = true;
      Note(now, CommandName(command::kSampleData), "sample %lu of the packet is beyond 12 bits (%u, %u, %u, %u, %u)",
           static_cast<unsigned long>(i), unsigned{sample.x}, unsigned{sample.y}, unsigned{sample.r},
           unsigned{sample.g}, unsigned{sample.b});
    }
    ring_[(first_ + held_) % ring_.size()] = sample;
    ++held_;
  }
  peakHeld_ = std::max(peakHeld_, held_);
  if (!playing_ && held_ > 0) {
    playing_ = true;
    base_ = now;
    dueSinceBase_ = 0;
    shownInRun_ = 0;
  }
  return bufferReplies_ ? AnswerFree(reply, ring_.size() - held_) : 0;
}

std::size_t DeviceModel::TakeCommand(std::span<const std::uint8_t> datagram, std::span<std::uint8_t> reply) noexcept {
  const Clock::TimePoint now = clock_.Now();
  if (datagram.empty()) {
    Heard(false);
    Note(now, "a command", "an empty datagram");
    return 0;
  }
  const bool repeated = !samplesSinceCommand_ && now - lastCommandAt_ < kSilence &&
                        datagram.size() == lastCommandLength_ &&
                        std::ranges::equal(datagram, std::span(lastCommand_).first(lastCommandLength_));
  lastCommandLength_ = datagram.size() <= lastCommand_.size() ? datagram.size() : 0;
  std::copy_n(datagram.begin(), lastCommandLength_, lastCommand_.begin());
  lastCommandAt_ = now;
  samplesSinceCommand_ = false;

  const std::uint8_t command = datagram[0];
  switch (command) {
    case command::kGetFullInfo: {
      Heard(false);
      ByteWriter writer(reply);
      return Info().Write(writer) ? writer.Position() : 0;
    }
    case command::kGetAlive:
      Heard(false);
      return Answer(reply, command, result::kDone);
    case command::kGetFreeSamples:
      Heard(false);
      return AnswerFree(reply, ring_.size() - held_);
    case command::kEnableBufferReplies:
      Heard(true);
      if (!Sized(command, datagram.size(), kSwitchCommandSize) || !Switch(command, datagram[1])) {
        return Answer(reply, command, result::kFailed);
      }
      bufferReplies_ = datagram[1] == 1;
      return Answer(reply, command, result::kDone);
    case command::kSetOutput:
      Heard(true);
      if (!Sized(command, datagram.size(), kSwitchCommandSize) || !Switch(command, datagram[1])) {
        return Answer(reply, command, result::kFailed);
      }
      SetOutput(datagram[1] == 1, repeated);
      return Answer(reply, command, result::kDone);
    case command::kSetRate: {
      Heard(true);
      if (!Sized(command, datagram.size(), kRateCommandSize)) {
        return Answer(reply, command, result::kFailed);
      }
      const std::uint32_t rate = LoadLE32(datagram, 1);
      if (rate == 0 || rate > identity_.maxRate) {
        Note(now, CommandName(command), "a rate of %u points a second is outside 1 to %u", rate, identity_.maxRate);
        return Answer(reply, command, result::kFailed);
      }
      SetRate(rate);
      return Answer(reply, command, result::kDone);
    }
    case command::kClearBuffer:
      Heard(true);
      if (!Sized(command, datagram.size(), 1)) {
        return Answer(reply, command, result::kFailed);
      }
      Clear();
      return Answer(reply, command, result::kDone);
    default:
      Heard(false);
      Note(now, "a command", "0x%02X is none the device knows", unsigned{command});
      return Answer(reply, command, result::kFailed);
  }
}

bool DeviceModel::Sized(std::uint8_t command, std::size_t length, std::size_t wanted) noexcept {
  if (length != wanted) {
    Note(clock_.Now(), CommandName(command), "%lu %s, where it takes %lu", static_cast<unsigned long>(length),
         Bytes(length), static_cast<unsigned long>(wanted));
    return false;
  }
  return true;
}

bool DeviceModel::Switch(std::uint8_t command, std::uint8_t argument) noexcept {
  if (argument > 1) {
    Note(clock_.Now(), CommandName(command), "an argument of %u, where it takes 0 or 1", unsigned{argument});
    return false;
  }
  return true;
}

void DeviceModel::SetOutput(bool on, bool repeated) noexcept {
  const Clock::TimePoint now = clock_.Now();
  if (on && outputOn_ && !repeated) {
    Note(now, CommandName(command::kSetOutput), "the output turned on while it was already on");
  }
  if (!on && outputOn_) {
    sink_.Blank(now);
  }
  outputOn_ = on;
}

void DeviceModel::SetRate(std::uint32_t rate) noexcept {
  if (playing_ && dueSinceBase_ > 0) {
    // The next sample comes a period of the new rate after the last one.
    base_ = lastShownAt_;
    dueSinceBase_ = 1;
  }
  rate_ = rate;
}

void DeviceModel::Clear() noexcept {
  if (outputOn_ && playing_) {
    sink_.Blank(clock_.Now());
  }
  held_ = 0;
  first_ = 0;
  playing_ = false;
}

void DeviceModel::Heard(bool begins) noexcept {
  if (!streaming_ && begins) {
    streaming_ = true;
    // A new sender counts its messages from wherever it likes.
    nextMessage_.reset();
  }
  lastHeard_ = clock_.Now();
}

Clock::TimePoint DeviceModel::DueAt(std::uint64_t sample) const noexcept { return base_ + TimeOf(sample, rate_); }

void DeviceModel::Note(Clock::TimePoint at, const char *part, const char *format, ...) noexcept {
  ++violations_;
  std::array<char, 256> what{};
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(what.data(), what.size(), format, arguments);
  va_end(arguments);
  sink_.Violation(at, part, what.data());
}

}  // namespace qln::output::lasercube
