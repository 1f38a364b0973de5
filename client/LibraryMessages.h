#pragma once

#include <cstdint>

#include "quillon.h"

namespace qln::client {

// The handler the client gives the library: shows the library's message
// through the MessagePresenter in `context` and hands the answer back
// (1 for Yes or OK, 0 for No).
std::int32_t QLN_CALL ShowLibraryMessage(const char *caption, const char *text, std::int32_t kind,
                                         void *context);

}  // namespace qln::client
