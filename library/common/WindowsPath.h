// SPDX-License-Identifier: MIT
#pragma once

#include <string>

// Paths as the file layer hands them to Windows, reading and writing alike:
// wide, absolute and in their \\?\ form, so that a path that may be written
// may also be read back, however long it is.
namespace qln {

// The path as the caller handed it over, in the system's ANSI code page,
// made wide; empty when it is not text of that code page. May throw
// std::bad_alloc.
std::wstring Widened(const char *path);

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

}  // namespace qln
