// SPDX-License-Identifier: MIT
// Opening and reading a file whole on POSIX systems: opened without
// waiting, and refused unless it is a regular file. Opening a FIFO waits
// for a writer for ever, and neither a FIFO nor a device has the size that
// reading a file whole needs.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "common/FailureText.h"
#include "common/FileForReading.h"

namespace qln {
namespace {

void NoteOpenFailure(int error) noexcept {
  switch (error) {
    case ENOENT:
      NoteFailure("no such file");
      break;
    case EACCES:
      NoteFailure("no permission to read the file");
      break;
    case ENAMETOOLONG:
      NoteFailure("the file name is too long");
      break;
    case ENOTDIR:
      NoteFailure("a folder of the path is not a folder");
      break;
    case ENXIO:  // a socket, or a device without its driver
      NoteFailure(kNotRegularFileWords);
      break;
    default:
      NoteFailure("the file cannot be opened (error %d)", error);
      break;
  }
}

// Clears the flag the file was opened with, so that its reads wait; false
// when it cannot, with errno as the system left it.
bool WaitsForReads(int descriptor) noexcept {
  const int flags = ::fcntl(descriptor, F_GETFL);
  return flags != -1 && (flags & O_NONBLOCK) != 0 && ::fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) != -1;
}

}  // namespace

Expected<FileForReading> FileForReading::Open(const char *path) noexcept {
  const int descriptor = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (descriptor < 0) {
    NoteOpenFailure(errno);
    return Unexpected{Cause::NothingRead};
  }
  FileForReading file(descriptor, 0);
  struct stat status {};
  if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
    NoteFailure(S_ISDIR(status.st_mode) ? kDirectoryWords : kNotRegularFileWords);
    return Unexpected{Cause::NothingRead};
  }
  file.size_ = status.st_size > 0 ? static_cast<std::uint64_t>(status.st_size) : 0;
  return file;
}

FileForReading::~FileForReading() {
  if (handle_ >= 0) {
    ::close(static_cast<int>(handle_));
  }
}

std::int64_t FileForReading::ReadAt(std::uint64_t offset, std::span<std::uint8_t> bytes) noexcept {
  for (;;) {
    const ssize_t got = ::pread(static_cast<int>(handle_), bytes.data(), bytes.size(), static_cast<off_t>(offset));
    if (got >= 0) {
      return got;
    }
    // A regular file's reads do not heed the flag it was opened with; one
    // that would (on a file system of its own) waits as without it, at the
    // cost of clearing the flag only then.
    if ((errno == EAGAIN || errno == EWOULDBLOCK) && WaitsForReads(static_cast<int>(handle_))) {
      continue;
    }
    if (errno != EINTR) {
      error_ = errno;
      return -1;
    }
  }
}

}  // namespace qln
