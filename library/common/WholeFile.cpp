#include "common/WholeFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <limits>
#include <memory>
#include <utility>

#ifdef _WIN32
#define QLN_FSEEK _fseeki64
#define QLN_FTELL _ftelli64
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#define QLN_FSEEK fseeko
#define QLN_FTELL ftello
#endif

#include "common/FailureText.h"
#include "common/ReplaceFileWith.h"

namespace qln {
namespace {

struct FileCloser {
  void operator()(std::FILE *file) const noexcept { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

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
    default:
      NoteFailure("the file cannot be opened (error %d)", error);
      break;
  }
}

// The first byte could not be read: nothing there, or not a file at all.
void NoteFirstReadFailure(int error) noexcept {
  if (error == 0) {
    NoteFailure("empty file");
  } else if (error == EISDIR) {
    NoteFailure("is a directory");
  } else {
    NoteFailure("the file cannot be read (error %d)", error);
  }
}

// The file opened for reading, or null after noting why not. Elsewhere
// than on Windows it is opened without waiting and refused unless it is a
// regular file: opening a FIFO waits for a writer for ever, and neither a
// FIFO nor a device has the size that reading a file whole needs.
File OpenForReading(const char *path) noexcept {
#ifdef _WIN32
  File file(std::fopen(path, "rb"));
  if (!file) {
    NoteOpenFailure(errno);
  }
  return file;
#else
  const int descriptor = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (descriptor < 0) {
    NoteOpenFailure(errno);
    return nullptr;
  }
  struct stat status {};
  if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
    if (S_ISDIR(status.st_mode)) {
      NoteFailure("is a directory");
    } else {
      NoteFailure("not a regular file (a FIFO, socket or device cannot be read whole)");
    }
    ::close(descriptor);
    return nullptr;
  }
  const int flags = ::fcntl(descriptor, F_GETFL);
  if (flags == -1 || ::fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) == -1) {
    NoteOpenFailure(errno);
    ::close(descriptor);
    return nullptr;
  }
  File file(::fdopen(descriptor, "rb"));
  if (!file) {
    NoteOpenFailure(errno);
    ::close(descriptor);
  }
  return file;
#endif
}

// Reads `bytes.size()` bytes, or notes why the file could not give them.
bool ReadExactly(std::FILE *file, std::span<std::uint8_t> bytes) noexcept {
  // A file that shrinks while it is read is refused rather than parsed short.
  if (std::fread(bytes.data(), 1, bytes.size(), file) != bytes.size()) {
    NoteFailure("the file changed or could not be read while it was read");
    return false;
  }
  return true;
}

}  // namespace

Expected<ByteImage> ReadWholeFile(const char *path, const FileStart &start, ImageBlock makeBlock) noexcept {
  if (path == nullptr) {
    NoteFailure("no file name");
    return Unexpected{Cause::NothingRead};
  }
  File file = OpenForReading(path);
  if (!file) {
    return Unexpected{Cause::NothingRead};
  }
  if (std::fgetc(file.get()) == EOF) {
    NoteFirstReadFailure(std::ferror(file.get()) != 0 ? errno : 0);
    return Unexpected{Cause::NothingRead};
  }
  if (QLN_FSEEK(file.get(), 0, SEEK_END) != 0) {
    NoteFailure("not a file that can be read whole (it has no size)");
    return Unexpected{Cause::NothingRead};
  }
  const auto end = QLN_FTELL(file.get());
  if (end <= 0 || QLN_FSEEK(file.get(), 0, SEEK_SET) != 0) {
    NoteFailure("not a file that can be read whole (it has no size)");
    return Unexpected{Cause::NothingRead};
  }
  if (static_cast<std::uint64_t>(end) > std::numeric_limits<std::size_t>::max()) {
    NoteFailure("out of memory (the file is larger than this process can hold)");
    return Unexpected{Cause::OutOfMemory};
  }
  const auto size = static_cast<std::size_t>(end);
  // A file no longer than its head is read whole whatever it starts with.
  ByteImage head;
  if (!start.magic.empty() && start.magic.size() <= start.headLength && size > start.headLength) {
    Expected<ByteImage> opening = ByteImage::Allocate(start.headLength);
    if (!opening) {
      NoteFailure("out of memory");
      return opening;
    }
    if (!ReadExactly(file.get(), opening->Bytes())) {
      return Unexpected{Cause::NothingRead};
    }
    if (!std::equal(start.magic.begin(), start.magic.end(), opening->Bytes().begin())) {
      return opening;
    }
    head = std::move(*opening);
  }
  Expected<ByteImage> image = makeBlock(size);
  if (!image) {
    NoteFailure("out of memory (%lld bytes for the file)", static_cast<long long>(end));
    return image;
  }
  // The head already read is not read again.
  const std::span<const std::uint8_t> known = std::as_const(head).Bytes();
  const std::span<std::uint8_t> bytes = image->Bytes();
  std::copy(known.begin(), known.end(), bytes.begin());
  if (!ReadExactly(file.get(), bytes.subspan(known.size()))) {
    return Unexpected{Cause::NothingRead};
  }
  return image;
}

Status WriteWholeFile(const char *path, std::span<const std::uint8_t> bytes) noexcept {
  if (path == nullptr || *path == '\0') {
    NoteFailure("no file name");
    return Unexpected{Cause::WriteFailed};
  }
  try {
    return ReplaceFileWith(path, bytes);
  } catch (...) {
    NoteFailure("out of memory");
    return Unexpected{Cause::OutOfMemory};
  }
}

}  // namespace qln
