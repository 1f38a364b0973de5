// SPDX-License-Identifier: MIT
#include "common/WindowsPath.h"

#include <windows.h>

#include <string_view>

namespace qln {
namespace {

constexpr std::wstring_view kLongPrefix = L"\\\\?\\";
constexpr std::wstring_view kDevicePrefix = L"\\\\.\\";

bool StartsWith(std::wstring_view text, std::wstring_view prefix) { return text.substr(0, prefix.size()) == prefix; }

wchar_t Upper(wchar_t letter) {
  return letter >= L'a' && letter <= L'z' ? static_cast<wchar_t>(letter - L'a' + L'A') : letter;
}

// As the system's namespace compares its names: ASCII letters in any case.
bool StartsWithAnyCase(std::wstring_view text, std::wstring_view prefix) {
  if (text.size() < prefix.size()) {
    return false;
  }
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (Upper(text[i]) != Upper(prefix[i])) {
      return false;
    }
  }
  return true;
}

// A drive's folder (C:\...), a share's (UNC\server\share\...) or that of a
// volume without a letter (Volume{guid}\...): what follows \\?\ in the
// path of a file. Without its last backslash, C: or Volume{guid} is the
// volume itself.
bool IsFileSystemPath(std::wstring_view afterPrefix) {
  if (afterPrefix.size() >= 3 && Upper(afterPrefix[0]) >= L'A' && Upper(afterPrefix[0]) <= L'Z' &&
      afterPrefix[1] == L':' && afterPrefix[2] == L'\\') {
    return true;
  }
  if (StartsWithAnyCase(afterPrefix, L"UNC\\")) {
    return true;
  }
  return StartsWithAnyCase(afterPrefix, L"Volume{") && afterPrefix.find(L"}\\") != std::wstring_view::npos;
}

// The bytes as text of one code page, made wide; empty when they are not.
std::wstring Decoded(UINT codePage, const char *path) {
  const int length = MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, path, -1, nullptr, 0);
  if (length <= 0) {
    return {};
  }
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, path, -1, wide.data(), length);
  wide.resize(static_cast<std::size_t>(length - 1));
  return wide;
}

bool IsAscii(const char *path) {
  for (; *path != '\0'; ++path) {
    if (static_cast<unsigned char>(*path) > 0x7F) {
      return false;
    }
  }
  return true;
}

// What GetFileAttributes answers when nothing stands at a path.
bool NothingThere(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
      return true;
    default:
      return false;
  }
}

// Whether anything stands at the path, asked of its folder's listing
// without opening it. A device is not asked about at all: it counts as
// there, so that the caller refuses it as it refuses any device. What may
// not be looked at is there too, and the caller says why it cannot be had.
bool Exists(const std::wstring &path) {
  const std::wstring longForm = LongForm(path);
  return NamesDevice(longForm) || GetFileAttributesW(longForm.c_str()) != INVALID_FILE_ATTRIBUTES ||
         !NothingThere(GetLastError());
}

}  // namespace

std::wstring Widened(const char *path) {
  std::wstring utf8 = Decoded(CP_UTF8, path);
  if (utf8.empty()) {
    return Decoded(CP_ACP, path);
  }
  if (IsAscii(path) || Exists(utf8)) {
    return utf8;
  }
  std::wstring ansi = Decoded(CP_ACP, path);
  if (ansi.empty() || ansi == utf8) {
    return utf8;
  }
  // Neither names anything: a new file, or a missing one, which is missing
  // by either name.
  if (Exists(ansi) || !FolderOfExists(LongForm(utf8))) {
    return ansi;
  }
  return utf8;
}

std::string Utf8Of(const wchar_t *text) {
  const int length = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (length <= 0) {
    return {};
  }
  std::string narrow(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, -1, narrow.data(), length, nullptr, nullptr);
  narrow.resize(static_cast<std::size_t>(length - 1));
  return narrow;
}

std::wstring LongForm(const std::wstring &path) {
  if (StartsWith(path, kLongPrefix)) {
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
  if (StartsWith(full, kDevicePrefix) || StartsWith(full, kLongPrefix)) {
    return full;
  }
  if (StartsWith(full, L"\\\\")) {
    return L"\\\\?\\UNC\\" + full.substr(2);
  }
  return std::wstring(kLongPrefix) + full;
}

bool NamesDevice(const std::wstring &longForm) {
  if (StartsWith(longForm, kDevicePrefix)) {
    return true;
  }
  // \\?\ hands the rest to the system's namespace as it stands, where
  // \\?\COM1 and \\?\pipe\x are the device and the pipe themselves.
  return StartsWith(longForm, kLongPrefix) && !IsFileSystemPath(std::wstring_view(longForm).substr(kLongPrefix.size()));
}

// With its backslash a drive's own folder is that folder, not the volume.
bool FolderOfExists(const std::wstring &longForm) {
  const DWORD attributes = GetFileAttributesW((FolderOf(longForm) + L"\\").c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

std::wstring FolderOf(const std::wstring &path) {
  const std::size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? std::wstring(L".") : path.substr(0, slash);
}

}  // namespace qln
