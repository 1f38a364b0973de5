// SPDX-License-Identifier: MIT
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

#include "common/ByteImage.h"
#include "common/Expected.h"

// The file layer: every movie file is read and written whole, here, and
// parsed or made as bytes in memory elsewhere. The platform's half of
// opening and reading is in ReadWholeFilePosix.cpp and ReadWholeFileWindows.cpp
// (FileForReading.h), of writing in WriteWholeFilePosix.cpp and
// WriteWholeFileWindows.cpp. On Windows both take paths in the same wide,
// absolute form (WindowsPath.h), so that a path beyond MAX_PATH is read as
// it was written.
namespace qln {

// Whether the first bytes of a file that begins with its magic already
// settle what its parser answers (a count it refuses, say), so that the
// rest is not worth reading.
using HeadSettles = bool (*)(std::span<const std::uint8_t> head) noexcept;

// What a file must begin with for the rest of it to be worth reading: its
// magic, and how many of its first bytes its parser needs to tell that it
// does not (where its first failure would otherwise be the file's end).
// Without a magic every file is read whole.
struct FileStart {
  std::span<const std::uint8_t> magic;
  std::size_t headLength = 0;
  HeadSettles settles = nullptr;

  // Whether a file of `size` bytes is judged by its head before the rest is
  // taken in: a file no longer than its head is taken whole whatever it
  // starts with.
  bool JudgedByHead(std::size_t size) const noexcept {
    return !magic.empty() && magic.size() <= headLength && size > headLength;
  }
  // Whether that head leaves the rest not worth taking in.
  bool HeadIsAll(std::span<const std::uint8_t> head) const noexcept {
    return !std::equal(magic.begin(), magic.end(), head.begin()) || (settles != nullptr && settles(head));
  }
};

// Where the image of the whole file is made: on the heap, or in a block
// lent for it (SpareBlock.h).
using ImageBlock = Expected<ByteImage> (*)(std::size_t size) noexcept;

// The bytes of the whole file at `path`, read with one bulk read into a
// block from `makeBlock`. A file that does not begin with `start.magic`, or
// whose head `start.settles`, gives only its first `start.headLength` bytes
// as the image, so that its parser refuses it at once, with the same answer,
// whatever the file's size; a file of more than 1 MB is then read no further
// than that head. NothingRead when it is missing, unreadable or empty, is
// not a regular file, or could not be read whole; InUse when another program
// holds it and lets no one read it; OutOfMemory when no block of its size
// can be had.
Expected<ByteImage> ReadWholeFile(const char *path, const FileStart &start = {},
                                  ImageBlock makeBlock = &ByteImage::Allocate) noexcept;

// Writes `bytes` as the whole file at `path`, replacing what stands there
// only once they are all on disk, so that a failure never harms an
// existing file nor leaves anything behind. A symbolic link is followed to
// the file it names, which is replaced while the link stays; the replaced
// file keeps its permission bits (and its owner where the process may give
// it), a new file gets those the umask leaves. NotRegularFile for a folder,
// device, FIFO or socket at the path; ReadOnly for a file or folder that
// may not be written, by the mode bits whoever asks (the superuser too) or
// by its access list; InUse for a file another program holds open, which
// Windows lets no one replace; NoSuchFolder, NameTooLong, DiskFull; else
// WriteFailed.
Status WriteWholeFile(const char *path, std::span<const std::uint8_t> bytes) noexcept;

}  // namespace qln
