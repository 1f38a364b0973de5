// SPDX-License-Identifier: MIT
// Replacing a file on Windows. The new bytes go to a file beside the target
// and are moved over it in one step (MoveFileExW with write-through), so
// that the target is the old file or the whole new one. ReplaceFileW is not
// used: some of its failures leave the target under no name at all.
#include <windows.h>
// windows.h names its own ReplaceFile as a macro, which would rename ours.
#undef ReplaceFile

#include "ReplaceFile.h"

#include <string>

#include "common/WindowsPath.h"

namespace qln::tool {
namespace {

constexpr int kMaxTemporaryNames = 100;
// WriteFile takes a 32-bit count.
constexpr std::size_t kChunk = std::size_t{1} << 30;

// What of the replaced file's attributes the new one is made with.
constexpr DWORD kKeptAttributes =
    FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

// Paths are shown in UTF-8, as the command's arguments are
// (CommandArguments.h), so that a message names a file as it was given.
std::string Shown(const std::wstring &path) { return Utf8Of(path.c_str()); }

std::wstring BaseName(const std::wstring &path) {
  const std::size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

std::string Describe(const std::string &what, const std::wstring &path, DWORD error) {
  std::string words;
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
      words = "no such folder";
      break;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
      words = "access denied: read-only, or not ours to write";
      break;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      words = "it is in use by another program";
      break;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      words = "the disk is full";
      break;
    case ERROR_FILENAME_EXCED_RANGE:
      words = "the name is too long";
      break;
    default:
      words = "Windows error " + std::to_string(error);
  }
  return what + " " + Shown(path) + ": " + words;
}

struct Target {
  std::wstring path;  // links followed to the file they name
  bool exists = false;
  DWORD attributes = FILE_ATTRIBUTE_NORMAL;  // those the new file is made with
};

// A target that exists is looked at through a handle, which follows
// symbolic links and junctions to the file itself: that file is replaced,
// and the link stays.
bool Resolve(const std::wstring &path, Target &target, std::string &error) {
  target = Target{path, false, FILE_ATTRIBUTE_NORMAL};
  HANDLE file = CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD failure = GetLastError();
    if (failure == ERROR_FILE_NOT_FOUND) {
      return true;
    }
    error = Describe("cannot look at", path, failure);
    return false;
  }
  BY_HANDLE_FILE_INFORMATION information{};
  const bool regular = GetFileType(file) == FILE_TYPE_DISK && GetFileInformationByHandle(file, &information) != 0 &&
                       (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
  std::wstring final(MAX_PATH, L'\0');
  DWORD length = GetFinalPathNameByHandleW(file, final.data(), static_cast<DWORD>(final.size()), 0);
  if (length >= final.size()) {
    final.resize(length);
    length = GetFinalPathNameByHandleW(file, final.data(), static_cast<DWORD>(final.size()), 0);
  }
  CloseHandle(file);
  if (!regular) {
    error = Shown(path) + " is not a regular file";
    return false;
  }
  // Moving over a read-only file would fail only after the new one was made.
  if ((information.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0) {
    error = Shown(path) + " is read-only";
    return false;
  }
  target.exists = true;
  const DWORD kept = information.dwFileAttributes & kKeptAttributes;
  target.attributes = kept != 0 ? kept : FILE_ATTRIBUTE_NORMAL;
  if (length > 0 && length < final.size()) {
    final.resize(length);
    target.path = final;
  }
  return true;
}

// Moving over a file is denied while any program holds it open, even one
// that shares it every way. A read-only file was refused before the move;
// so when the file may be opened for deleting, or that open meets another
// program's sharing, it was a program holding it that denied the move.
DWORD WhyNotMovedOver(const std::wstring &target, DWORD error) {
  if (error != ERROR_ACCESS_DENIED) {
    return error;
  }
  HANDLE file = CreateFileW(target.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file != INVALID_HANDLE_VALUE) {
    CloseHandle(file);
    return ERROR_SHARING_VIOLATION;
  }
  return GetLastError() == ERROR_SHARING_VIOLATION ? ERROR_SHARING_VIOLATION : error;
}

bool WriteAll(HANDLE file, std::string_view contents) {
  while (!contents.empty()) {
    const auto chunk = static_cast<DWORD>(contents.size() < kChunk ? contents.size() : kChunk);
    DWORD written = 0;
    if (WriteFile(file, contents.data(), chunk, &written, nullptr) == 0) {
      return false;
    }
    contents.remove_prefix(written);
  }
  return FlushFileBuffers(file) != 0;
}

// A new file beside the target, never one that was there before.
HANDLE CreateTemporary(const Target &target, std::wstring &temporary) {
  const std::wstring stem =
      FolderOf(target.path) + L"\\." + BaseName(target.path) + L".tmp-" + std::to_wstring(GetCurrentProcessId()) + L"-";
  for (int attempt = 0; attempt < kMaxTemporaryNames; ++attempt) {
    temporary = stem + std::to_wstring(attempt);
    HANDLE file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, target.attributes, nullptr);
    if (file != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS) {
      return file;
    }
  }
  return INVALID_HANDLE_VALUE;
}

}  // namespace

bool ReplaceFile(const std::string &target, std::string_view contents, std::string &error) {
  const std::wstring wide = Widened(target.c_str());
  if (wide.empty()) {
    error = target + ": " + kNotPathTextWords;
    return false;
  }
  Target resolved;
  if (!Resolve(wide, resolved, error)) {
    return false;
  }
  std::wstring temporary;
  HANDLE file = CreateTemporary(resolved, temporary);
  if (file == INVALID_HANDLE_VALUE) {
    error = Describe("cannot create a file in", FolderOf(resolved.path), GetLastError());
    return false;
  }
  bool replaced = WriteAll(file, contents);
  if (!replaced) {
    error = Describe("cannot write", temporary, GetLastError());
  }
  if (CloseHandle(file) == 0 && replaced) {
    replaced = false;
    error = Describe("cannot write", temporary, GetLastError());
  }
  if (replaced &&
      MoveFileExW(temporary.c_str(), resolved.path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) == 0) {
    replaced = false;
    error = Describe("cannot replace", resolved.path, WhyNotMovedOver(resolved.path, GetLastError()));
  }
  if (!replaced) {
    DeleteFileW(temporary.c_str());
  }
  return replaced;
}

}  // namespace qln::tool
