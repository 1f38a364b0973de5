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

// A file up to this size is read with one read, its head judged once it is
// in: reading the rest of a file that its head refuses costs less than a
// read of its own for the head would.
constexpr std::size_t kReadInOneUpTo = std::size_t{1} << 20;

// Reads `bytes.size()` bytes from `offset`, or notes why the file could not
// give them: in the words of an empty or unreadable file when not one byte
// of it could be read.
bool ReadExactly(FileForReading &file, std::uint64_t offset, std::span<std::uint8_t> bytes) noexcept {
  while (!bytes.empty()) {
    const std::int64_t got = file.ReadAt(offset, bytes);
    if (got <= 0 && offset == 0) {
      if (got == 0) {
        NoteFailure("empty file");
      } else {
        NoteFailure("the file cannot be read (error %d)", file.Error());
      }
      return false;
    }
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

// Tells why a file whose size is 0 cannot be read whole: it is empty, or it
// cannot be read, or it has bytes but no size (those of /proc).
void NoteWhyNoSize(FileForReading &file) noexcept {
  std::uint8_t first = 0;
  if (ReadExactly(file, 0, {&first, 1})) {
    NoteFailure("not a file that can be read whole (it has no size)");
  }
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
  const std::uint64_t end = file->Size();
  if (end == 0) {
    NoteWhyNoSize(*file);
    return Unexpected{Cause::NothingRead};
  }
  if (end > std::numeric_limits<std::size_t>::max()) {
    NoteFailure("out of memory (the file is larger than this process can hold)");
    return Unexpected{Cause::OutOfMemory};
  }
  const auto size = static_cast<std::size_t>(end);
  const bool judgedByHead = start.JudgedByHead(size);
  const bool headFirst = judgedByHead && size > kReadInOneUpTo;
  ByteImage head;
  if (headFirst) {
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
  // A file read in one is what its head alone would have been.
  if (judgedByHead && !headFirst && start.HeadIsAll(std::as_const(*image).Bytes().first(start.headLength))) {
    image->Shorten(start.headLength);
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
