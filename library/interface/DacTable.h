// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

#include "output/Stream.h"
#include "output/net/DacAddress.h"
#include "output/pipeline/OutputSettings.h"

namespace qln {

// An open DAC: where it is, how it is to be played, and what its play, if
// one runs, reports. A play holds it for as long as it runs, so that a
// close from another thread only asks the play to end.
struct OpenDac {
  explicit OpenDac(const output::net::DacAddress &at) noexcept : address(at) {}

  const output::net::DacAddress address;
  // Changed between plays; a play takes a copy when it begins.
  std::mutex settingsLock;
  output::OutputSettings settings;
  std::atomic<bool> playing{false};
  std::atomic<bool> stop{false};
  output::PlayStatus status;
};

// The DACs open in the process, numbered 0..3, behind a lock of their own:
// nothing here waits for the movie table, nor the table for a DAC.
class DacTable {
 public:
  static constexpr std::int32_t kDacs = 4;

  // The number of the DAC opened at `address`; -1 when four are open
  // (NoEmptySlot), or OutOfMemory.
  Expected<std::int32_t> Open(const output::net::DacAddress &address) noexcept;
  // The open DAC, or null.
  std::shared_ptr<OpenDac> Find(std::int32_t dac) noexcept;
  // Takes the DAC out of the table; its play, if one runs, is asked to end.
  bool Close(std::int32_t dac) noexcept;

 private:
  std::mutex lock_;
  std::array<std::shared_ptr<OpenDac>, kDacs> dacs_;
};

DacTable &Dacs() noexcept;

}  // namespace qln
