// SPDX-License-Identifier: MIT
// Replacing a file on Windows: the bytes go to a new file beside the target,
// are flushed to the disk, and are moved over it with write-through, so that
// the target is either the old file or the whole new one. Paths are taken in
// their \\?\ form, so that they may be longer than MAX_PATH where the system
// allows, and read from UTF-8 or the ANSI code page as WindowsPath.h says:
// a new file goes where a UTF-8 caller meant it when its folder is there.
#include <windows.h>

#include <string>

#include "common/FailureText.h"
#include "common/ReplaceFileWith.h"
#include "common/TemporaryName.h"
#include "common/WholeFile.h"
#include "common/WindowsHandle.h"
#include "common/WindowsPath.h"

namespace qln {
namespace {

constexpr int kNameAttempts = 16;
// WriteFile takes a 32-bit count.
constexpr std::size_t kChunk = std::size_t{1} << 30;

Unexpected CauseOf(DWORD error) noexcept {
  switch (error) {
    case ERROR_PATH_NOT_FOUND:
    case ERROR_FILE_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
      return {Cause::NoSuchFolder};
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
      return {Cause::ReadOnly};
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return {Cause::DiskFull};
    case ERROR_FILENAME_EXCED_RANGE:
      return {Cause::NameTooLong};
    case ERROR_SHARING_VIOLATION:
      return {Cause::InUse};
    default:
      NoteFailure("the file could not be written (error %lu)", static_cast<unsigned long>(error));
      return {Cause::WriteFailed};
  }
}

// What of a replaced file's attributes the new one takes over; read-only
// never arises (such a file is refused), folder and device are not files.
constexpr DWORD kKeptAttributes =
    FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

struct Target {
  std::wstring path;  // links followed to the file they name
  bool exists = false;
  DWORD attributes = FILE_ATTRIBUTE_NORMAL;  // those the new file is made with
};

// A target that exists is looked at through a handle, which follows
// symbolic links and junctions to the file itself; the file is replaced
// there, and the link stays.
Expected<Target> Resolve(const std::wstring &path) {
  Handle file(CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                          nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!file.Valid()) {
    const DWORD error = GetLastError();
    if (error != ERROR_FILE_NOT_FOUND) {
      return CauseOf(error);
    }
    if (!FolderOfExists(path)) {
      return Unexpected{Cause::NoSuchFolder};
    }
    return Target{path, false, FILE_ATTRIBUTE_NORMAL};
  }
  BY_HANDLE_FILE_INFORMATION information{};
  if (GetFileType(file.value) != FILE_TYPE_DISK || GetFileInformationByHandle(file.value, &information) == 0 ||
      (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return Unexpected{Cause::NotRegularFile};
  }
  if ((information.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0) {
    return Unexpected{Cause::ReadOnly};
  }
  const DWORD kept = information.dwFileAttributes & kKeptAttributes;
  Target target{path, true, kept != 0 ? kept : FILE_ATTRIBUTE_NORMAL};
  const DWORD size = GetFinalPathNameByHandleW(file.value, nullptr, 0, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
  if (size > 0) {
    std::wstring final(size, L'\0');
    const DWORD length =
        GetFinalPathNameByHandleW(file.value, final.data(), size, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (length > 0 && length < size) {
      final.resize(length);
      target.path = final;
    }
  }
  return target;
}

// What the file's access list allows, asked as opening it for writing
// would ask: a file the caller may not write is refused before anything
// is created beside it.
Status MayWrite(const std::wstring &path) {
  Handle file(CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  return file.Valid() ? Status{} : Status{CauseOf(GetLastError())};
}

Status WriteAll(HANDLE file, std::span<const std::uint8_t> bytes) noexcept {
  while (!bytes.empty()) {
    const auto chunk = static_cast<DWORD>(bytes.size() < kChunk ? bytes.size() : kChunk);
    DWORD written = 0;
    if (WriteFile(file, bytes.data(), chunk, &written, nullptr) == 0) {
      return CauseOf(GetLastError());
    }
    bytes = bytes.subspan(written);
  }
  return FlushFileBuffers(file) != 0 ? Status{} : Status{CauseOf(GetLastError())};
}

// Moving over a file is denied while any program holds it open, even one
// that shares it every way, and not only when it may not be written: it is
// read-only by its attribute, or by an access list that forbids replacing
// it; otherwise it is in use. Its folder has just taken the new file.
Unexpected WhyNotMovedOver(const std::wstring &target, DWORD error) {
  if (error != ERROR_ACCESS_DENIED) {
    return CauseOf(error);
  }
  const DWORD attributes = GetFileAttributesW(target.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
    return {Cause::ReadOnly};
  }
  const Handle file(CreateFileW(target.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (file.Valid() || GetLastError() == ERROR_SHARING_VIOLATION) {
    return {Cause::InUse};
  }
  return CauseOf(error);
}

Status Replace(const Target &target, std::span<const std::uint8_t> bytes) {
  const std::wstring folder = FolderOf(target.path);
  std::wstring temporary;
  Handle file;
  for (int attempt = 0; !file.Valid() && attempt < kNameAttempts; ++attempt) {
    const std::string name = TemporaryName();
    temporary = folder + L"\\" + std::wstring(name.begin(), name.end());
    file.value = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, target.attributes, nullptr);
    if (!file.Valid() && GetLastError() != ERROR_FILE_EXISTS) {
      return CauseOf(GetLastError());
    }
  }
  if (!file.Valid()) {
    return CauseOf(ERROR_FILE_EXISTS);
  }
  Status written = WriteAll(file.value, bytes);
  if (!file.Close() && written) {
    written = CauseOf(GetLastError());
  }
  if (written &&
      MoveFileExW(temporary.c_str(), target.path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) == 0) {
    written = WhyNotMovedOver(target.path, GetLastError());
  }
  if (!written) {
    DeleteFileW(temporary.c_str());
  }
  return written;
}

}  // namespace

Status ReplaceFileWith(const char *path, std::span<const std::uint8_t> bytes) {
  const std::wstring wide = Widened(path);
  if (wide.empty()) {
    NoteFailure(kNotPathTextWords);
    return Unexpected{Cause::WriteFailed};
  }
  const std::wstring longForm = LongForm(wide);
  // A device is not opened even to look at it.
  if (NamesDevice(longForm)) {
    return Unexpected{Cause::NotRegularFile};
  }
  const Expected<Target> target = Resolve(longForm);
  if (!target) {
    return Unexpected{target.error()};
  }
  if (target->exists) {
    if (Status writable = MayWrite(target->path); !writable) {
      return writable;
    }
  }
  return Replace(*target, bytes);
}

}  // namespace qln
