// SPDX-License-Identifier: MIT
#pragma once

#include "quillon.h"

namespace qln {

// Puts the caller's handler in front of every message the library shows;
// null restores the platform's own boxes.
void InstallCallerMessages(QLN_MessageHandler handler, void *context) noexcept;

}  // namespace qln
