// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

#include "DLLFunctions.h"
#include "FrameReading.h"

namespace qln::client {

// Reads whole frames through the binding: in one QLN_GetFramePoints call
// when the library has it, point by point otherwise. It keeps copies of the
// entry points, so a worker thread may use it while the binding table
// belongs to the GUI thread.
class FrameFetcher {
 public:
  explicit FrameFetcher(const DLLFunctions &dll);

  // Every point of the frame; an empty frame when the frame does not exist
  // or the library lacks the calls.
  render::MovieFrame Fetch(std::int32_t slot, std::int32_t frame) const;

 private:
  render::FrameCalls calls_;
  decltype(DLLFunctions::QLN_GetFramePoints) framePoints_;
};

// No point of the frame is one the library serves.
bool IsEmpty(const render::MovieFrame &frame);

}  // namespace qln::client
