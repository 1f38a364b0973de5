// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <cstdint>

#include "DLLFunctions.h"

namespace qln::client {

// Libraries older than laser output lack these entry points; without any of
// them the output panel stays off.
bool LaserOutputBound(const DLLFunctions &dll);

// What QLN_GetDacStatus says of an open DAC; -1 for a figure it does not give.
struct DacFigures {
  std::int32_t framesSent = -1;
  std::int32_t pointsSent = -1;
  std::int32_t bufferFullness = -1;
  std::int32_t underruns = -1;
  std::int32_t refusals = -1;
};

DacFigures ReadDacFigures(const DLLFunctions &dll, std::int32_t dac);

// The words of the calling thread's last failure, or the code when the
// library gave none.
QString FailureWords(const DLLFunctions &dll, std::int32_t code);

}  // namespace qln::client
