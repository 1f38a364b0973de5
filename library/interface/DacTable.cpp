// SPDX-License-Identifier: MIT
#include "interface/DacTable.h"

#include <new>
#include <utility>

namespace qln {

Expected<std::int32_t> DacTable::Open(const output::net::DacAddress &address) noexcept {
  std::shared_ptr<OpenDac> dac;
  try {
    dac = std::make_shared<OpenDac>(address);
  } catch (...) {
    return Unexpected{Cause::OutOfMemory};
  }
  std::lock_guard guard(lock_);
  for (std::int32_t number = 0; number < kDacs; ++number) {
    if (!dacs_[static_cast<std::size_t>(number)]) {
      dacs_[static_cast<std::size_t>(number)] = std::move(dac);
      return number;
    }
  }
  return Unexpected{Cause::NoEmptySlot};
}

std::shared_ptr<OpenDac> DacTable::Find(std::int32_t dac) noexcept {
  if (dac < 0 || dac >= kDacs) {
    return nullptr;
  }
  std::lock_guard guard(lock_);
  return dacs_[static_cast<std::size_t>(dac)];
}

bool DacTable::Close(std::int32_t dac) noexcept {
  std::shared_ptr<OpenDac> closed;
  {
    std::lock_guard guard(lock_);
    if (dac < 0 || dac >= kDacs || !dacs_[static_cast<std::size_t>(dac)]) {
      return false;
    }
    closed = std::move(dacs_[static_cast<std::size_t>(dac)]);
  }
  closed->stop = true;
  return true;
}

// Made on first use and never torn down, like the movie table: a play may
// still hold a DAC when the process ends.
DacTable &Dacs() noexcept {
  alignas(DacTable) static unsigned char storage[sizeof(DacTable)];
  static DacTable *const table = new (storage) DacTable;
  return *table;
}

}  // namespace qln
