// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <cstdint>
#include <functional>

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

// From the first call on (on the GUI thread, with the application made),
// the signals that end a program from outside — Ctrl-C (SIGINT), a service
// manager's SIGTERM, a terminal that closes (SIGHUP) — first call
// `stopPlays` on the GUI thread and then quit the application cleanly, its
// windows closed as on Ctrl+Q, instead of ending it with a laser lit. A
// second signal of the same kind ends the program as it would have ended
// it. Later calls change nothing. On Windows it does nothing: a program
// with windows has no console there to be signalled through, and closing
// it stops its plays.
void StopPlaysOnEndingSignals(std::function<void()> stopPlays);

}  // namespace qln::client
