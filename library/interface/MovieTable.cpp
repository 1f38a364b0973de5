#include "interface/MovieTable.h"

#include <new>

namespace qln {

MovieTable &Table() noexcept {
  static MovieTable *const table = new MovieTable;
  return *table;
}

ReadIlda &IldaReader() noexcept {
  static ReadIlda reader;
  return reader;
}

namespace {
// Set up when the library is loaded, before any export can be called.
[[maybe_unused]] const ReadIlda &readerAtLoad = IldaReader();
}  // namespace

std::int32_t MovieTable::AllocateSlot(MovieKind kind) noexcept {
  for (std::int32_t number = 0; number < kSlots; ++number) {
    Slot &slot = (*this)[number];
    if (slot.HoldsMovie()) {
      continue;
    }
    if (kind == MovieKind::Zpm) {
      slot.zpm.reset(new (std::nothrow) ZpmMovie);
    } else {
      slot.ilda.reset(new (std::nothrow) IldaMovie);
    }
    if (!slot.HoldsMovie()) {
      return -2;
    }
    slot.kind = kind;
    slot.building = true;
    ++slot.generation;
    return number;
  }
  return -1;
}

void MovieTable::FreeSlot(std::int32_t number) noexcept {
  if (!IsSlotNumber(number)) {
    return;
  }
  Slot &slot = (*this)[number];
  if (slot.kind == MovieKind::Zpm) {
    if (slot.zpm) {
      slot.zpm->Clear();
    }
    slot.zpm.reset();
  } else {
    slot.ilda.reset();
  }
  slot.building = false;
}

void MovieTable::FreeAllSlots() noexcept {
  for (std::int32_t number = 0; number < kSlots; ++number) {
    FreeSlot(number);
  }
}

}  // namespace qln
