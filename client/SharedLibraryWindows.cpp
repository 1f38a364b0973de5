// SPDX-License-Identifier: MIT
#include <windows.h>

#include "SharedLibrary.h"

namespace qln::client {

const char *const LibraryFileName = QUILLSCOPE_LIBRARY_FILE;

LibraryHandle LoadSharedLibrary(const char *fileName) noexcept {
  return static_cast<LibraryHandle>(LoadLibraryA(fileName));
}

RawProc FindExport(LibraryHandle library, const char *exportName) noexcept {
  return reinterpret_cast<RawProc>(GetProcAddress(static_cast<HMODULE>(library), exportName));
}

}  // namespace qln::client
