#include "common/WholeFile.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <limits>
#include <memory>
#include <string>

#ifdef _WIN32
#include <windows.h>
#define QLN_FSEEK _fseeki64
#define QLN_FTELL _ftelli64
#else
#include <unistd.h>
#define QLN_FSEEK fseeko
#define QLN_FTELL ftello
#endif

#include "common/FailureText.h"

namespace qln {
namespace {

struct FileCloser {
  void operator()(std::FILE *file) const noexcept { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

std::uint64_t ProcessId() noexcept {
#ifdef _WIN32
  return GetCurrentProcessId();
#else
  return static_cast<std::uint64_t>(::getpid());
#endif
}

bool MoveOver(const std::string &from, const char *to) noexcept {
#ifdef _WIN32
  return MoveFileExA(from.c_str(), to, MOVEFILE_REPLACE_EXISTING) != 0;
#else
  return std::rename(from.c_str(), to) == 0;
#endif
}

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

}  // namespace

Expected<ByteImage> ReadWholeFile(const char *path) noexcept {
  if (path == nullptr) {
    NoteFailure("no file name");
    return Unexpected{Cause::NothingRead};
  }
  File file(std::fopen(path, "rb"));
  if (!file) {
    NoteOpenFailure(errno);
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
  Expected<ByteImage> image = ByteImage::Allocate(static_cast<std::size_t>(end));
  if (!image) {
    NoteFailure("out of memory (%lld bytes for the file)", static_cast<long long>(end));
    return image;
  }
  // A file that shrinks while it is read is refused rather than parsed short.
  const std::span<std::uint8_t> bytes = image->Bytes();
  if (std::fread(bytes.data(), 1, bytes.size(), file.get()) != bytes.size()) {
    NoteFailure("the file changed or could not be read while it was read");
    return Unexpected{Cause::NothingRead};
  }
  return image;
}

Status WriteWholeFile(const char *path, std::span<const std::uint8_t> bytes) noexcept {
  static std::atomic<std::uint64_t> counter{0};
  if (path == nullptr) {
    return Unexpected{Cause::WriteFailed};
  }
  try {
    const std::string temporary = std::string(path) + ".~" + std::to_string(ProcessId()) + "-" +
                                  std::to_string(counter.fetch_add(1)) + ".tmp";
    std::FILE *raw = std::fopen(temporary.c_str(), "wb");
    if (raw == nullptr) {
      return Unexpected{Cause::WriteFailed};
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), raw) == bytes.size();
    const bool closed = std::fclose(raw) == 0;
    if (written && closed && MoveOver(temporary, path)) {
      return {};
    }
    std::remove(temporary.c_str());
    return Unexpected{Cause::WriteFailed};
  } catch (...) {
    return Unexpected{Cause::WriteFailed};
  }
}

}  // namespace qln
