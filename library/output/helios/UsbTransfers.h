// SPDX-License-Identifier: MIT
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

namespace qln::output::helios {

// What a USB call came to. Each failure but the stop's is noted in words
// (FailureText.h) where it happens; the caller, who knows what it asked
// for, may word it again.
enum class UsbOutcome : std::uint8_t {
  Done,
  TimedOut,      // the timeout passed first
  Stopped,       // the stop ended the wait first
  NoDevice,      // the device is not (or no longer) plugged in
  AccessDenied,  // opening: this user may not use the device
  InUse,         // claiming: another program (or another handle) holds the interface
  Failed,        // anything else the system said
};

enum class UsbTransferType : std::uint8_t { Interrupt, Bulk };

// An endpoint by its address (bit 7 set for IN, towards the host) and the
// kind of its transfers.
struct UsbEndpoint {
  std::uint8_t address;
  UsbTransferType type;
};

// One USB device, opened; closing it releases its interface. The
// transfers a DAC player needs, each bounded by its timeout and, when given
// a stop, ended early (Stopped) once the stop is set: a transfer in flight
// is cancelled rather than waited for, so that a stop blanks at once.
class UsbDevice {
 public:
  virtual ~UsbDevice() = default;
  virtual UsbOutcome Claim(std::uint8_t interfaceNumber, std::uint8_t alternateSetting) noexcept = 0;
  // Sends every byte to an OUT endpoint.
  virtual UsbOutcome Send(UsbEndpoint endpoint, std::span<const std::uint8_t> bytes, std::chrono::milliseconds timeout,
                          const std::atomic<bool> *stop) noexcept = 0;
  // One transfer from an IN endpoint into `bytes`; `received` says how many
  // came.
  virtual UsbOutcome Receive(UsbEndpoint endpoint, std::span<std::uint8_t> bytes, std::size_t &received,
                             std::chrono::milliseconds timeout, const std::atomic<bool> *stop) noexcept = 0;
};

// The devices plugged in. Those of one vendor and product are numbered from
// 0 in the order of the bus and the ports they hang from, so that a number
// names the same device from one listing to the next while nothing is
// plugged or unplugged. Safe to use from several threads at once.
class UsbBus {
 public:
  virtual ~UsbBus() = default;
  virtual UsbOutcome Count(std::uint16_t vendor, std::uint16_t product, std::uint32_t &count) noexcept = 0;
  virtual UsbOutcome Open(std::uint16_t vendor, std::uint16_t product, std::uint32_t index,
                          std::unique_ptr<UsbDevice> &device) noexcept = 0;
};

}  // namespace qln::output::helios
