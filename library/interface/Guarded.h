// SPDX-License-Identifier: MIT
#pragma once

#include <type_traits>
#include <utility>

namespace qln {

// Runs an export's body so that nothing thrown inside can reach the caller:
// anything that escapes becomes the export's failure value. A body that
// cannot throw runs bare: the handler would keep the failure value alive
// beside the result, and the point exports would copy their record to the
// stack and back on every call for it.
template <typename Result, typename Body>
Result Guarded(Result failure, Body &&body) noexcept {
  if constexpr (std::is_nothrow_invocable_v<Body>) {
    return std::forward<Body>(body)();
  } else {
    try {
      return std::forward<Body>(body)();
    } catch (...) {
      return failure;
    }
  }
}

}  // namespace qln
