// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

#include "common/Cause.h"

namespace qln {

// The exports that answer a failure with a result code; each gives its own
// code for a cause.
enum class CodedExport { Load, Delete, Convert, Palette, Dac };

// The QLN_ code an export gives when it fails for `cause`.
std::int32_t CodeFor(CodedExport which, Cause cause) noexcept;

// The cause in a few plain words, for the thread's failure text.
const char *WordsFor(Cause cause) noexcept;

// CodeFor, for the exports whose failures the thread's failure text
// accounts for: the cause's words go there unless a floor below has
// already said more.
std::int32_t FailWith(CodedExport which, Cause cause) noexcept;

}  // namespace qln
