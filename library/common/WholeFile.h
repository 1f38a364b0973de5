#pragma once

#include <cstdint>
#include <span>

#include "common/ByteImage.h"
#include "common/Expected.h"

// The file layer: every movie file is read and written whole, here, and
// parsed or made as bytes in memory elsewhere. The platform's half of
// writing is in WriteWholeFilePosix.cpp and WriteWholeFileWindows.cpp.
namespace qln {

// The bytes of the whole file at `path`, read with one bulk read.
// NothingRead when it is missing, unreadable or empty, or could not be read
// whole; OutOfMemory when no block of its size can be had.
Expected<ByteImage> ReadWholeFile(const char *path) noexcept;

// Writes `bytes` as the whole file at `path`, replacing what stands there
// only once they are all on disk, so that a failure never harms an
// existing file nor leaves anything behind. A symbolic link is followed to
// the file it names, which is replaced while the link stays; the replaced
// file keeps its permission bits (and its owner where the process may give
// it), a new file gets those the umask leaves. NotRegularFile for a folder,
// device, FIFO or socket at the path; ReadOnly for a file or folder that
// may not be written, by the mode bits whoever asks (the superuser too) or
// by its access list; NoSuchFolder, NameTooLong, DiskFull; else WriteFailed.
// On Windows, paths beyond MAX_PATH are taken in their \\?\ form.
Status WriteWholeFile(const char *path, std::span<const std::uint8_t> bytes) noexcept;

}  // namespace qln
