// SPDX-License-Identifier: MIT
#include "output/helios/HeliosDevice.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string_view>
#include <utility>

#include "common/FailureText.h"

namespace qln::output::helios {
namespace {

using namespace std::chrono_literals;

// How long a reply left from an earlier program is waited for, and how many
// are passed over at most, so that a DAC that keeps talking cannot hold the
// opening up.
constexpr std::chrono::milliseconds kOldReplyWait = 5ms;
constexpr int kMostOldReplies = 16;
// Replies read for one request at most, those passed over included, so
// that a DAC that keeps sending empty or old ones cannot hold a request up
// however its time runs.
constexpr int kMostRepliesPerRequest = 64;

// What the layer below said, kept while it is worded again.
std::array<char, 256> KeptWords() noexcept {
  std::array<char, 256> kept{};
  std::snprintf(kept.data(), kept.size(), "%s", FailureText());
  return kept;
}

// A libusb timeout of 0 waits for ever: never less than 1 ms.
std::chrono::milliseconds Until(Clock::TimePoint deadline, Clock::TimePoint now) noexcept {
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - now);
  return std::max(left, std::chrono::milliseconds{1});
}

const char *RequestName(CommandCode code) noexcept {
  switch (code) {
    case CommandCode::Status:
      return "status request";
    case CommandCode::FirmwareVersion:
      return "firmware version request";
    case CommandCode::Name:
      return "name request";
    case CommandCode::Stop:
      return "stop command";
    case CommandCode::Shutter:
      return "shutter command";
  }
  return "command";
}

bool Whole(CommandCode code, std::span<const std::uint8_t> reply) noexcept {
  switch (code) {
    case CommandCode::Status:
      return ParseStatusReply(reply).has_value();
    case CommandCode::FirmwareVersion:
      return ParseFirmwareReply(reply).has_value();
    case CommandCode::Name:
      return ParseNameReply(reply).has_value();
    case CommandCode::Stop:
    case CommandCode::Shutter:
      break;
  }
  return false;
}

}  // namespace

Unexpected OpenFailure(std::uint32_t index, UsbOutcome outcome) noexcept {
  switch (outcome) {
    case UsbOutcome::AccessDenied:
      NoteFailure(
          "the Helios DAC %u cannot be opened: permission denied; install quillon's udev rule "
          "(60-quillon-helios.rules) or run as a user with access to it",
          unsigned{index});
      break;
    case UsbOutcome::InUse:
      NoteFailure("the Helios DAC %u cannot be opened: another program is using it", unsigned{index});
      break;
    case UsbOutcome::NoDevice:
      NoteFailure("the Helios DAC %u is no longer plugged in", unsigned{index});
      break;
    case UsbOutcome::Done:
    case UsbOutcome::TimedOut:
    case UsbOutcome::Stopped:
    case UsbOutcome::Failed: {
      const auto below = KeptWords();
      NoteFailure("the Helios DAC %u cannot be opened: %s", unsigned{index}, below.data());
      break;
    }
  }
  return Unexpected{Cause::Unreachable};
}

Expected<HeliosDevice> HeliosDevice::Open(UsbBus &bus, std::uint32_t index, Clock &clock,
                                          std::chrono::milliseconds replyTimeout,
                                          const std::atomic<bool> *stop) noexcept {
  std::unique_ptr<UsbDevice> usb;
  if (const UsbOutcome opened = bus.Open(kVendor, kProduct, index, usb); opened != UsbOutcome::Done) {
    return OpenFailure(index, opened);
  }
  if (const UsbOutcome claimed = usb->Claim(kInterface, kAlternateSetting); claimed != UsbOutcome::Done) {
    return OpenFailure(index, claimed);
  }
  HeliosDevice device(std::move(usb), index, clock, replyTimeout);
  device.PassOverOldReplies(stop);
  const Expected<std::span<const std::uint8_t>> firmware = device.Ask(CommandCode::FirmwareVersion, stop);
  if (!firmware) {
    return Unexpected{firmware.error()};
  }
  device.firmware_ = *ParseFirmwareReply(*firmware);
  const Expected<std::span<const std::uint8_t>> name = device.Ask(CommandCode::Name, stop);
  if (!name) {
    return Unexpected{name.error()};
  }
  device.name_ = *ParseNameReply(*name);
  return device;
}

void HeliosDevice::PassOverOldReplies(const std::atomic<bool> *stop) noexcept {
  for (int passed = 0; passed < kMostOldReplies; ++passed) {
    std::size_t received = 0;
    if (usb_->Receive(kReplyEndpoint, reply_, received, kOldReplyWait, stop) != UsbOutcome::Done) {
      return;
    }
  }
}

Expected<bool> HeliosDevice::Ready(const std::atomic<bool> *stop) noexcept {
  const Expected<std::span<const std::uint8_t>> reply = Ask(CommandCode::Status, stop);
  if (!reply) {
    return Unexpected{reply.error()};
  }
  return *ParseStatusReply(*reply);
}

Status HeliosDevice::SendFrame(std::span<const std::uint8_t> frame, const std::atomic<bool> *stop) noexcept {
  interrupted_ = false;
  const UsbOutcome sent = usb_->Send(kFrameEndpoint, frame, replyTimeout_, stop);
  return sent == UsbOutcome::Done ? Status{} : Status{Failure(sent, "take a frame")};
}

Status HeliosDevice::Tell(CommandCode code, std::uint8_t value) noexcept {
  interrupted_ = false;
  const auto command = CommandBytes(code, value);
  const UsbOutcome sent = usb_->Send(kCommandEndpoint, command, replyTimeout_, nullptr);
  if (sent == UsbOutcome::Done) {
    return {};
  }
  std::array<char, 48> what{};
  std::snprintf(what.data(), what.size(), "take its %s", RequestName(code));
  return Failure(sent, what.data());
}

// The firmware answers every request, and a request is sent only once the
// one before it was answered: a reply of another kind can only be one left
// from before this host, and is passed over.
Expected<std::span<const std::uint8_t>> HeliosDevice::Ask(CommandCode code, const std::atomic<bool> *stop) noexcept {
  interrupted_ = false;
  std::array<char, 48> what{};
  const auto request = CommandBytes(code);
  if (const UsbOutcome sent = usb_->Send(kCommandEndpoint, request, replyTimeout_, stop); sent != UsbOutcome::Done) {
    std::snprintf(what.data(), what.size(), "take its %s", RequestName(code));
    return Failure(sent, what.data());
  }
  std::snprintf(what.data(), what.size(), "answer its %s", RequestName(code));
  const Clock::TimePoint deadline = clock_->Now() + replyTimeout_;
  Clock::TimePoint now = clock_->Now();
  for (int read = 0; read < kMostRepliesPerRequest && now < deadline; ++read, now = clock_->Now()) {
    std::size_t received = 0;
    const UsbOutcome got = usb_->Receive(kReplyEndpoint, reply_, received, Until(deadline, now), stop);
    if (got != UsbOutcome::Done) {
      return Failure(got, what.data());
    }
    const std::span<const std::uint8_t> reply = std::span<const std::uint8_t>(reply_).first(received);
    if (reply.empty()) {
      continue;
    }
    const std::optional<CommandCode> answers = RepliedCommand(reply);
    if (answers && *answers != code) {
      continue;
    }
    if (!answers || !Whole(code, reply)) {
      NoteFailure(
          "the Helios DAC %u answered its %s with a reply the protocol does not know (%u bytes, the first 0x%02X)",
          unsigned{index_}, RequestName(code), static_cast<unsigned>(reply.size()), reply[0]);
      return Unexpected{Cause::BadReply};
    }
    return reply;
  }
  return Failure(UsbOutcome::TimedOut, what.data());
}

Unexpected HeliosDevice::Failure(UsbOutcome outcome, const char *what) noexcept {
  switch (outcome) {
    case UsbOutcome::Stopped:
      interrupted_ = true;
      return Unexpected{Cause::TimedOut};
    case UsbOutcome::TimedOut:
      NoteFailure("the Helios DAC %u did not %s within %lld ms", unsigned{index_}, what,
                  static_cast<long long>(replyTimeout_.count()));
      return Unexpected{Cause::TimedOut};
    case UsbOutcome::NoDevice:
      NoteFailure("the Helios DAC %u was unplugged", unsigned{index_});
      return Unexpected{Cause::ConnectionLost};
    case UsbOutcome::Done:
    case UsbOutcome::AccessDenied:
    case UsbOutcome::InUse:
    case UsbOutcome::Failed:
      break;
  }
  const auto below = KeptWords();
  NoteFailure("the Helios DAC %u did not %s: %s", unsigned{index_}, what, below.data());
  return Unexpected{Cause::ConnectionLost};
}

}  // namespace qln::output::helios
