#pragma once

#include <cstdint>
#include <span>

#include "common/ByteImage.h"
#include "common/Expected.h"

// The file layer: every movie file is read and written whole, here, and
// parsed or made as bytes in memory elsewhere.
namespace qln {

// The bytes of the whole file at `path`, read with one bulk read.
// NothingRead when it is missing, unreadable or empty, or could not be read
// whole; OutOfMemory when no block of its size can be had.
Expected<ByteImage> ReadWholeFile(const char *path) noexcept;

// Writes `bytes` as the whole file at `path` with one write. The bytes go to
// a temporary file beside it first and replace the target only once they are
// all on disk, so a failed write (WriteFailed) never leaves a half-written
// file behind.
Status WriteWholeFile(const char *path, std::span<const std::uint8_t> bytes) noexcept;

}  // namespace qln
