// SPDX-License-Identifier: MIT
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <span>

#include "common/Expected.h"
#include "output/Clock.h"
#include "output/helios/HeliosProtocol.h"
#include "output/helios/Replies.h"
#include "output/helios/UsbTransfers.h"

namespace qln::output::helios {

// One Helios DAC, opened and claimed, and the host's half of its
// conversation: each request sent and its reply awaited, so that a reply
// always answers the request before it. Every failure is noted in words
// that name the DAC by its number ("the Helios DAC 0 ..."): ConnectionLost
// when it was unplugged or its link failed, TimedOut when it did not
// answer or take a transfer within the reply timeout, BadReply for a reply
// the protocol does not know. A wait that the stop ends is no failure of
// the DAC: TimedOut, unnoted, with Interrupted() true.
class HeliosDevice {
 public:
  // The `index`-th Helios on `bus`, its interface claimed in the alternate
  // setting that has the frame endpoint, the replies left from an earlier
  // program passed over, its firmware and name asked. Unreachable when it
  // is not there, cannot be opened or is in use, in words that say why
  // (for want of permission, the udev rule to install).
  static Expected<HeliosDevice> Open(UsbBus &bus, std::uint32_t index, Clock &clock,
                                     std::chrono::milliseconds replyTimeout, const std::atomic<bool> *stop) noexcept;

  std::uint32_t Index() const noexcept { return index_; }
  std::uint32_t Firmware() const noexcept { return firmware_; }
  const DeviceName &Name() const noexcept { return name_; }

  // Whether the DAC has room for a frame, asked now.
  Expected<bool> Ready(const std::atomic<bool> *stop) noexcept;
  // One frame's bytes (FrameBytes.h) to the frame endpoint.
  Status SendFrame(std::span<const std::uint8_t> frame, const std::atomic<bool> *stop) noexcept;
  // A command that asks nothing (stop, shutter), never cut short by the
  // stop: it is what a stop sends.
  Status Tell(CommandCode code, std::uint8_t value) noexcept;

  bool Interrupted() const noexcept { return interrupted_; }

 private:
  HeliosDevice(std::unique_ptr<UsbDevice> usb, std::uint32_t index, Clock &clock,
               std::chrono::milliseconds replyTimeout) noexcept
      : usb_(std::move(usb)), index_(index), clock_(&clock), replyTimeout_(replyTimeout) {}

  // Replies that came before this host asked anything.
  void PassOverOldReplies(const std::atomic<bool> *stop) noexcept;
  // Sends the request `code` and returns its reply's bytes in reply_.
  Expected<std::span<const std::uint8_t>> Ask(CommandCode code, const std::atomic<bool> *stop) noexcept;
  // The failure `outcome` of `what` ("take a frame"), in words.
  Unexpected Failure(UsbOutcome outcome, const char *what) noexcept;

  std::unique_ptr<UsbDevice> usb_;
  std::uint32_t index_;
  Clock *clock_;
  std::chrono::milliseconds replyTimeout_;
  std::uint32_t firmware_ = 0;
  DeviceName name_;
  std::array<std::uint8_t, kLongestReply> reply_{};
  bool interrupted_ = false;
};

// The words of the failure to open the `index`-th Helios, for each outcome
// of opening or claiming it.
Unexpected OpenFailure(std::uint32_t index, UsbOutcome outcome) noexcept;

}  // namespace qln::output::helios
