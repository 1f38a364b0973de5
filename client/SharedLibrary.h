// SPDX-License-Identifier: MIT
#pragma once

namespace qln::client {

// An opaque handle of a loaded shared library; null when loading failed.
using LibraryHandle = void *;

// Any exported function, before it is given its real type. void (*)() is the
// one function-pointer type that every other converts to without a warning.
using RawProc = void (*)();

// The platform's file name of the Quillon library. Loaded without a folder,
// so that the platform's standard search applies (the program's own folder
// first: on Windows by rule, elsewhere through the program's $ORIGIN run path).
extern const char *const LibraryFileName;

LibraryHandle LoadSharedLibrary(const char *fileName) noexcept;

// Null when the library has no export of that exact name.
RawProc FindExport(LibraryHandle library, const char *exportName) noexcept;

}  // namespace qln::client
