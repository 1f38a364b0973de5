// SPDX-License-Identifier: MIT
#include "interface/MovieTable.h"

namespace qln {

std::unique_ptr<MovieView> MovieTable::TakeMovie(std::int32_t number) noexcept {
  if (!IsSlotNumber(number)) {
    return nullptr;
  }
  Slot &slot = (*this)[number];
  slot.building = false;
  return std::move(slot.movie);
}

}  // namespace qln
