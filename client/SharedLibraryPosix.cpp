// SPDX-License-Identifier: MIT
#include <dlfcn.h>

#include "SharedLibrary.h"

namespace qln::client {

const char *const LibraryFileName = QUILLSCOPE_LIBRARY_FILE;

LibraryHandle LoadSharedLibrary(const char *fileName) noexcept {
  // RTLD_NOW: a library with unresolved symbols fails here, as it would on
  // Windows, instead of at some later call.
  return dlopen(fileName, RTLD_NOW | RTLD_LOCAL);
}

RawProc FindExport(LibraryHandle library, const char *exportName) noexcept {
  // POSIX guarantees that a symbol's address converts to a function pointer.
  return reinterpret_cast<RawProc>(dlsym(library, exportName));
}

}  // namespace qln::client
