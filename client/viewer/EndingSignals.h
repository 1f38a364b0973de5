// SPDX-License-Identifier: MIT
#pragma once

#include <functional>

namespace qln::client {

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
