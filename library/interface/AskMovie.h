// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <mutex>
#include <type_traits>
#include <utility>

#include "common/MovieView.h"
#include "interface/Guarded.h"
#include "interface/MovieTable.h"

namespace qln {

// The shape of every export about one movie: the slot's movie is looked
// up and asked, or `absent` is the answer when the slot holds none; nothing
// thrown inside reaches the caller. The movie is looked up and asked under
// the way into TableLock that the question needs (MovieTable.h).
template <typename Guard, typename Movie, typename Result, typename Ask>
Result AskMovieUnder(std::int32_t slot, Result absent, Ask &&ask) noexcept {
  return Guarded(absent,
                 [&]() noexcept(std::is_nothrow_constructible_v<Guard, TableLock &> &&
                                std::is_nothrow_invocable_v<Ask, Movie &>) -> Result {
                   MovieTable &table = Table();
                   Guard guard(table.Lock());
                   Movie *movie = table.Find(slot);
                   return movie != nullptr ? static_cast<Result>(ask(*movie)) : absent;
                 });
}

// A question that only reads the movie, in parallel with any other.
template <typename Result, typename Ask>
Result AskMovie(std::int32_t slot, Result absent, Ask &&ask) noexcept {
  return AskMovieUnder<SharedLook, const MovieView>(slot, absent, std::forward<Ask>(ask));
}

// A call that moves the movie's fetch cursor: one at a time, so that each
// fetch moves it on from where the last one left it.
template <typename Result, typename Ask>
Result MoveMovieCursor(std::int32_t slot, Result absent, Ask &&ask) noexcept {
  return AskMovieUnder<SerialGuard, MovieView>(slot, absent, std::forward<Ask>(ask));
}

// A call that changes what the movie serves, with no reader inside.
template <typename Result, typename Ask>
Result ChangeMovie(std::int32_t slot, Result absent, Ask &&ask) noexcept {
  return AskMovieUnder<std::lock_guard<TableLock>, MovieView>(slot, absent, std::forward<Ask>(ask));
}

}  // namespace qln
