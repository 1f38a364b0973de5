#include "interface/MovieTable.h"

namespace qln {

MovieTable &Table() noexcept {
  static MovieTable *const table = new MovieTable;
  return *table;
}

void MovieTable::FreeSlot(std::int32_t number) noexcept {
  if (!IsSlotNumber(number)) {
    return;
  }
  Slot &slot = (*this)[number];
  slot.movie.reset();
  slot.building = false;
}

}  // namespace qln
