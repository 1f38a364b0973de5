// SPDX-License-Identifier: MIT
#pragma once

#include <string>

// Paths as the file layer hands them to Windows, reading and writing alike:
// wide, absolute and in their \\?\ form, so that a path that may be written
// may also be read back, however long it is.
namespace qln {

// What is said of a path that Widened cannot read at all.
inline constexpr char kNotPathTextWords[] = "the file name is neither UTF-8 nor text of this system's code page";

// The path as the caller handed it over, made wide; empty when it is text
// neither of UTF-8 nor of the system's ANSI code page. Callers of old pass
// ANSI, and UTF-8 is the only narrow text that names every file (日本.ild
// has no name in code page 1252), so the bytes are read as UTF-8 when they
// are UTF-8 and
//   - what that reading names exists (as a file, a folder or a device); or
//   - what the ANSI reading names does not, and the UTF-8 reading's folder
//     does: a file about to be written goes where a UTF-8 caller meant it;
// else in the ANSI code page, as always. ASCII reads the same both ways, and
// ANSI text with a byte above 127 is almost never valid UTF-8 (é of code
// page 1252 is 0xE9, which UTF-8 takes only before two continuation bytes):
// it reads as ANSI unless a file of that name in UTF-8 exists. May throw
// std::bad_alloc.
std::wstring Widened(const char *path);

// The text in UTF-8, as paths are handed over to Widened when they are made
// from wide ones. May throw std::bad_alloc.
std::string Utf8Of(const wchar_t *text);

// The absolute \\?\ form of a path, which takes paths beyond MAX_PATH. A
// name that Windows takes for a device (NUL, com1.txt, C:\folder\Aux)
// becomes its \\.\ form, as GetFullPathName makes it. May throw
// std::bad_alloc.
std::wstring LongForm(const std::wstring &path);

// Whether a path as LongForm gives it names something other than a file
// or folder of a file system: a device or a pipe (\\.\COM1, \\.\pipe\x,
// \\?\AUX), a volume itself, or another object of the system's namespace.
// Such a path is refused before anything opens it: opening a device may
// wait, or change what the device does.
bool NamesDevice(const std::wstring &longForm);

std::wstring FolderOf(const std::wstring &path);

// Whether the folder of a path as LongForm gives it exists, a drive's own
// folder (\\?\C:\) too. May throw std::bad_alloc.
bool FolderOfExists(const std::wstring &longForm);

}  // namespace qln
