// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

#include "MovieFrame.h"

namespace qln::render {

// The library calls a frame is read through. Quillscope binds them at run
// time and the quillon tool links them, so both hand in their own.
struct FrameCalls {
  MoviePoint(QLN_CALL *getPoint)(std::int32_t slot, std::int32_t frame, std::int32_t point);
  std::int32_t(QLN_CALL *pointsOfFrame)(std::int32_t slot, std::int32_t frame);
  std::int32_t(QLN_CALL *dimensions)(std::int32_t slot, std::int32_t frame);
};

// Every point of the frame, one QLN_GetPoint each; an empty frame when the
// frame does not exist.
MovieFrame ReadFrame(const FrameCalls &calls, std::int32_t slot, std::int32_t frame);

}  // namespace qln::render
