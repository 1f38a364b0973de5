// SPDX-License-Identifier: MIT
#pragma once

// The calling thread's account, in words, of why its last load, preview,
// palette read or save failed; empty when it went cleanly. The place that
// knows the cause best writes it (the file layer, a reader, a writer); the
// interface clears it as such a call starts and, should nothing below have
// said more, words the cause itself.
namespace qln {

void ClearFailureText() noexcept;

// Replaces the text; a text longer than the room for it is cut.
[[gnu::format(printf, 1, 2)]] void NoteFailure(const char *format, ...) noexcept;

bool HasFailureText() noexcept;

// The thread's own text: valid until the thread next changes it.
const char *FailureText() noexcept;

}  // namespace qln
