// SPDX-License-Identifier: MIT
#include "FrameNumber.h"

#include "OptionNumber.h"

namespace qln::tool {

bool ParseFrameNumber(const char *text, std::int32_t &frame) { return ParseOptionNumber(text, 0, INT32_MAX, frame); }

}  // namespace qln::tool
