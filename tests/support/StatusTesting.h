// SPDX-License-Identifier: MIT
#pragma once

#include <ostream>

#include "common/Expected.h"

namespace qln {

inline void PrintTo(Cause cause, std::ostream *os) { *os << "cause " << static_cast<int>(cause); }

inline void PrintTo(const Status &status, std::ostream *os) {
  if (status) {
    *os << "success";
  } else {
    PrintTo(status.error(), os);
  }
}

namespace test {

inline const Status kOk{};

inline Status Failed(Cause cause) { return Unexpected{cause}; }

}  // namespace test
}  // namespace qln
