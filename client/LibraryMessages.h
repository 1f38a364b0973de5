// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

#include "quillon.h"

namespace qln::client {

// The handler the client gives the library: shows the library's message
// through the MessagePresenter in `context` and hands the answer back
// (1 for Yes or OK, 0 for No). Boxes exist on the GUI thread only (the
// thread the program started on): a message raised on another thread, by
// a load on the viewer's worker, waits there until the GUI thread shows it
// in ServeLibraryMessages.
std::int32_t QLN_CALL ShowLibraryMessage(const char *caption, const char *text, std::int32_t kind, void *context);

class MessagePresenter;

// On the GUI thread: shows the message another thread is waiting with, if
// any, and hands it the answer. Whoever runs that other thread calls it
// while waiting for it, and may show it through a presenter of its own
// `instead` of the one the handler was installed with.
void ServeLibraryMessages(MessagePresenter *instead = nullptr);

}  // namespace qln::client
