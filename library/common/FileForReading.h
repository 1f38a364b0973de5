// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <span>

#include "common/Expected.h"

namespace qln {

// What the file layer says of a path that names no file it can read whole,
// in the same words on every system.
inline constexpr char kNotRegularFileWords[] = "not a regular file (a FIFO, socket or device cannot be read whole)";
inline constexpr char kDirectoryWords[] = "is a directory";

// The platform's half of ReadWholeFile (ReadWholeFilePosix.cpp and
// ReadWholeFileWindows.cpp): a regular file, open for reading.
class FileForReading {
 public:
  // The file at `path` (not null), or why not, its words noted: NothingRead
  // when it is missing, may not be read, or is not a regular file on a disk
  // (a folder, device, FIFO, socket or pipe, refused without being opened
  // in any way that could wait); InUse when another program holds it and
  // lets no one read it; OutOfMemory.
  static Expected<FileForReading> Open(const char *path) noexcept;

  FileForReading(FileForReading &&other) noexcept : handle_(other.handle_), size_(other.size_) { other.handle_ = -1; }
  FileForReading &operator=(FileForReading &&) = delete;
  ~FileForReading();

  // Its size as the system gave it when it was opened; 0 also for a file
  // that has no size but may be read all the same (those of /proc).
  std::uint64_t Size() const noexcept { return size_; }

  // Reads at most `bytes.size()` bytes from `offset`, fewer where the system
  // gives fewer: how many it read, 0 at the file's end, or -1 when reading
  // failed, with the system's code for why in Error().
  std::int64_t ReadAt(std::uint64_t offset, std::span<std::uint8_t> bytes) noexcept;
  int Error() const noexcept { return error_; }

 private:
  FileForReading(std::intptr_t handle, std::uint64_t size) noexcept : handle_(handle), size_(size) {}

  std::intptr_t handle_;  // a descriptor, or a HANDLE; -1 when there is none
  std::uint64_t size_;
  int error_ = 0;
};

}  // namespace qln
