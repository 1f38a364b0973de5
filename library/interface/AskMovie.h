#pragma once

#include <cstdint>
#include <mutex>

#include "common/MovieView.h"
#include "interface/Guarded.h"
#include "interface/MovieTable.h"

namespace qln {

// The shape of every export about one movie: under TableLock, the slot's
// movie is looked up and asked, or `absent` is the answer when the slot
// holds none; nothing thrown inside reaches the caller.
template <typename Result, typename Ask>
Result AskMovie(std::int32_t slot, Result absent, Ask &&ask) noexcept {
  return Guarded(absent, [&]() -> Result {
    MovieTable &table = Table();
    std::lock_guard guard(table.Lock());
    MovieView *movie = table.Find(slot);
    return movie != nullptr ? static_cast<Result>(ask(*movie)) : absent;
  });
}

}  // namespace qln
