// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <cstdint>

namespace qln::client {

// How a load ended, as the thread that loaded saw it.
struct LoadOutcome {
  QString path;
  // The slot, or the library's negative code.
  std::int32_t result = -1;
  // Asked to end early; a stopped ILDA load keeps the frames it read.
  bool stopped = false;
  // Every slot held a movie when the load began: a failure that is none of
  // the file's fault.
  bool slotsFull = false;
  // The library's words for why the load failed, or for the damage of a
  // movie that loaded all the same; empty for a clean load.
  QString words;
};

}  // namespace qln::client
