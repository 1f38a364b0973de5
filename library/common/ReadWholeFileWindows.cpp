// SPDX-License-Identifier: MIT
// Opening and reading a file whole on Windows, by the same wide paths in
// their \\?\ form as writing, read from UTF-8 or the ANSI code page by the
// same rule (WindowsPath.h), so that a file that could be written can be
// read back however long its path and whatever its name. Anything but a
// file of a disk is refused before it is opened when its name says so (COM1,
// nul.txt, \\.\pipe\x), else as soon as its handle does: reading a serial
// port or a pipe waits for data that may never come, and none of them has a
// size to read whole.
#include <windows.h>

#include <new>
#include <string>

#include "common/FailureText.h"
#include "common/FileForReading.h"
#include "common/WindowsHandle.h"
#include "common/WindowsPath.h"

namespace qln {
namespace {

// ReadFile takes a 32-bit count.
constexpr std::size_t kChunk = std::size_t{1} << 30;

Unexpected OpenFailure(const std::wstring &path, DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
      NoteFailure("no such file");
      break;
    case ERROR_ACCESS_DENIED: {
      // A folder cannot be opened as a file at all, whatever it allows.
      const DWORD attributes = GetFileAttributesW(path.c_str());
      const bool folder = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
      NoteFailure(folder ? kDirectoryWords : "no permission to read the file");
      break;
    }
    case ERROR_SHARING_VIOLATION:
      return {Cause::InUse};
    case ERROR_FILENAME_EXCED_RANGE:
      NoteFailure("the file name is too long");
      break;
    default:
      NoteFailure("the file cannot be opened (error %lu)", static_cast<unsigned long>(error));
      break;
  }
  return {Cause::NothingRead};
}

}  // namespace

Expected<FileForReading> FileForReading::Open(const char *path) noexcept {
  if (*path == '\0') {
    NoteFailure("no such file");
    return Unexpected{Cause::NothingRead};
  }
  try {
    const std::wstring wide = Widened(path);
    if (wide.empty()) {
      NoteFailure(kNotPathTextWords);
      return Unexpected{Cause::NothingRead};
    }
    const std::wstring longForm = LongForm(wide);
    if (NamesDevice(longForm)) {
      NoteFailure(kNotRegularFileWords);
      return Unexpected{Cause::NothingRead};
    }
    // Shared every way, as a C runtime's fopen shares for reading and more:
    // another program may go on writing, renaming or deleting the file.
    Handle file(CreateFileW(longForm.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!file.Valid()) {
      return OpenFailure(longForm, GetLastError());
    }
    LARGE_INTEGER size{};
    if (GetFileType(file.value) != FILE_TYPE_DISK || GetFileSizeEx(file.value, &size) == 0) {
      NoteFailure(kNotRegularFileWords);
      return Unexpected{Cause::NothingRead};
    }
    FileForReading opened(reinterpret_cast<std::intptr_t>(file.value), static_cast<std::uint64_t>(size.QuadPart));
    file.value = INVALID_HANDLE_VALUE;
    return opened;
  } catch (const std::bad_alloc &) {
    NoteFailure("out of memory");
    return Unexpected{Cause::OutOfMemory};
  }
}

FileForReading::~FileForReading() { Handle closed(reinterpret_cast<HANDLE>(handle_)); }

std::int64_t FileForReading::ReadAt(std::uint64_t offset, std::span<std::uint8_t> bytes) noexcept {
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(offset);
  at.OffsetHigh = static_cast<DWORD>(offset >> 32);
  const auto wanted = static_cast<DWORD>(bytes.size() < kChunk ? bytes.size() : kChunk);
  DWORD got = 0;
  if (ReadFile(reinterpret_cast<HANDLE>(handle_), bytes.data(), wanted, &got, &at) == 0) {
    const DWORD error = GetLastError();
    if (error == ERROR_HANDLE_EOF) {
      return 0;
    }
    error_ = static_cast<int>(error);
    return -1;
  }
  return got;
}

}  // namespace qln
