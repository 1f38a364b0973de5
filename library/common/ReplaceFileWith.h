// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <span>

#include "common/Expected.h"

namespace qln {

// The platform's half of WriteWholeFile: `path` (named, never empty)
// replaced safely by `bytes`. May throw std::bad_alloc, which
// WriteWholeFile turns into OutOfMemory.
Status ReplaceFileWith(const char *path, std::span<const std::uint8_t> bytes);

}  // namespace qln
