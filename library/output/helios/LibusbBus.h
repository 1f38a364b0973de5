// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <memory>

#include "output/helios/UsbTransfers.h"

namespace qln::output::helios {

// This machine's USB through libusb-1.0. Every bus shares one libusb
// context, made on first use and kept until the process ends, so that
// players on several threads and a listing beside them use it at once:
// each thread runs libusb's events for its own transfers only until they
// complete, in slices of 2 ms, and cancels one under way once its stop is
// set.
class LibusbBus final : public UsbBus {
 public:
  UsbOutcome Count(std::uint16_t vendor, std::uint16_t product, std::uint32_t &count) noexcept override;
  UsbOutcome Open(std::uint16_t vendor, std::uint16_t product, std::uint32_t index,
                  std::unique_ptr<UsbDevice> &device) noexcept override;
};

}  // namespace qln::output::helios
