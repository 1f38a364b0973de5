#pragma once

#include <utility>

namespace qln {

// Runs an export's body so that nothing thrown inside can reach the caller:
// anything that escapes becomes the export's failure value.
template <typename Result, typename Body>
Result Guarded(Result failure, Body &&body) noexcept {
  try {
    return std::forward<Body>(body)();
  } catch (...) {
    return failure;
  }
}

}  // namespace qln
