// Replacing a file on Windows: the bytes go to a new file beside the target,
// are flushed to the disk, and are moved over it with write-through, so that
// the target is either the old file or the whole new one. Paths are taken in
// their \\?\ form, so that they may be longer than MAX_PATH where the system
// allows.
#include <windows.h>

#include <string>

#include "common/FailureText.h"
#include "common/ReplaceFileWith.h"
#include "common/TemporaryName.h"
#include "common/WholeFile.h"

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
    default:
      NoteFailure("the file could not be written (error %lu)", static_cast<unsigned long>(error));
      return {Cause::WriteFailed};
  }
}

struct Handle {
  HANDLE value = INVALID_HANDLE_VALUE;
  Handle() = default;
  explicit Handle(HANDLE held) noexcept : value(held) {}
  Handle(const Handle &) = delete;
  Handle &operator=(const Handle &) = delete;
  ~Handle() { Close(); }
  bool Valid() const noexcept { return value != INVALID_HANDLE_VALUE; }
  bool Close() noexcept {
    const bool closed = !Valid() || CloseHandle(value) != 0;
    value = INVALID_HANDLE_VALUE;
    return closed;
  }
};

// Callers hand over paths in the system's ANSI code page.
std::wstring Widened(const char *path) {
  const int length = MultiByteToWideChar(CP_ACP, 0, path, -1, nullptr, 0);
  if (length <= 0) {
    return {};
  }
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_ACP, 0, path, -1, wide.data(), length);
  wide.resize(static_cast<std::size_t>(length - 1));
  return wide;
}

bool StartsWith(const std::wstring &text, const wchar_t *prefix) { return text.rfind(prefix, 0) == 0; }

// The absolute \\?\ form of a path, which takes paths beyond MAX_PATH; a
// device path (\\.\NUL, which GetFullPathName makes of NUL) stays as it is.
std::wstring LongForm(const std::wstring &path) {
  if (StartsWith(path, L"\\\\?\\")) {
    return path;
  }
  const DWORD size = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (size == 0) {
    return path;
  }
  std::wstring full(size, L'\0');
  const DWORD length = GetFullPathNameW(path.c_str(), size, full.data(), nullptr);
  if (length == 0 || length >= size) {
    return path;
  }
  full.resize(length);
  if (StartsWith(full, L"\\\\.\\") || StartsWith(full, L"\\\\?\\")) {
    return full;
  }
  if (StartsWith(full, L"\\\\")) {
    return L"\\\\?\\UNC\\" + full.substr(2);
  }
  return L"\\\\?\\" + full;
}

std::wstring FolderOf(const std::wstring &path) {
  const std::size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? std::wstring(L".") : path.substr(0, slash);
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
    const DWORD folder = GetFileAttributesW(FolderOf(path).c_str());
    if (folder == INVALID_FILE_ATTRIBUTES || (folder & FILE_ATTRIBUTE_DIRECTORY) == 0) {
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
    written = CauseOf(GetLastError());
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
    NoteFailure("the file name is not text of this system's code page");
    return Unexpected{Cause::WriteFailed};
  }
  const Expected<Target> target = Resolve(LongForm(wide));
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
