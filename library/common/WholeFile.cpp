// SPDX-License-Identifier: MIT
#include "common/WholeFile.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "common/FailureText.h"
#include "common/FileForReading.h"
#include "common/ReplaceFileWith.h"

namespace qln {
namespace {

// Reads `bytes.size()` bytes from `offset`, or notes why the file could not
// give them.
bool ReadExactly(FileForReading &file, std::uint64_t offset, std::span<std::uint8_t> bytes) noexcept {
  while (!bytes.empty()) {
    const std::int64_t got = file.ReadAt(offset, bytes);
    // A file that shrinks while it is read is refused rather than parsed short.
    if (got <= 0) {
      NoteFailure("the file changed or could not be read while it was read");
      return false;
    }
    offset += static_cast<std::uint64_t>(got);
    bytes = bytes.subspan(static_cast<std::size_t>(got));
  }
  return true;
}

}  // namespace

Expected<ByteImage> ReadWholeFile(const char *path, const FileStart &start, ImageBlock makeBlock) noexcept {
  if (path == nullptr) {
    NoteFailure("no file name");
    return Unexpected{Cause::NothingRead};
  }
  Expected<FileForReading> file = FileForReading::Open(path);
  if (!file) {
    return Unexpected{file.error()};
  }
  // The first byte tells an empty file from one that cannot be read, and a
  // file without a size from an empty one.
  std::uint8_t first = 0;
  const std::int64_t got = file->ReadAt(0, {&first, 1});
  if (got <= 0) {
    if (got == 0) {
      NoteFailure("empty file");
    } else {
      NoteFailure("the file cannot be read (error %d)", file->Error());
    }
    return Unexpected{Cause::NothingRead};
  }
  const std::uint64_t end = file->Size();
  if (end == 0) {
    NoteFailure("not a file that can be read whole (it has no size)");
    return Unexpected{Cause::NothingRead};
  }
  if (end > std::numeric_limits<std::size_t>::max()) {
    NoteFailure("out of memory (the file is larger than this process can hold)");
    return Unexpected{Cause::OutOfMemory};
  }
  const auto size = static_cast<std::size_t>(end);
  ByteImage head;
  if (start.JudgedByHead(size)) {
    Expected<ByteImage> opening = ByteImage::Allocate(start.headLength);
    if (!opening) {
      NoteFailure("out of memory");
      return opening;
    }
    if (!ReadExactly(*file, 0, opening->Bytes())) {
      return Unexpected{Cause::NothingRead};
    }
    if (start.HeadIsAll(std::as_const(*opening).Bytes())) {
      return opening;
    }
    head = std::move(*opening);
  }
  Expected<ByteImage> image = makeBlock(size);
  if (!image) {
    NoteFailure("out of memory (%llu bytes for the file)", static_cast<unsigned long long>(end));
    return image;
  }
  // The head already read is not read again.
  const std::span<const std::uint8_t> known = std::as_const(head).Bytes();
  const std::span<std::uint8_t> bytes = image->Bytes();
  std::copy(known.begin(), known.end(), bytes.begin());
  if (!ReadExactly(*file, known.size(), bytes.subspan(known.size()))) {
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
