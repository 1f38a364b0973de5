// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

#include "MessagePresenter.h"
#include "SharedLibrary.h"
#include "quillon_exports.h"

namespace qln::client {

// The interface version this client is written for.
inline constexpr std::int32_t RequiredDLLVersion = 102;

// The library handle and one entry point per export of the export table,
// named after it, each null until bound and null for good when the export
// was not found. Written only by BindDLLFunctions; the library is never
// unloaded.
struct DLLFunctions {
  LibraryHandle library = nullptr;
#define QLN_ENTRY_POINT(ordinal, name, shortName, result, parameters, stackBytes, origin) \
  result(QLN_CALL *name) parameters = nullptr;
  QLN_EXPORTS(QLN_ENTRY_POINT)
#undef QLN_ENTRY_POINT
};

// Loads the library, makes sure it serves RequiredDLLVersion and binds every
// export, telling the user through `presenter` about each one that is
// missing. False when the library cannot be loaded, has no
// QLN_DLLCompatibleWith or declares itself incompatible; then nothing after
// QLN_DLLCompatibleWith is bound. When the library takes a message handler,
// its messages are shown through `presenter` from then on, so it must live
// as long as the library may show one.
bool BindDLLFunctions(DLLFunctions &functions, MessagePresenter &presenter, const char *libraryFile = LibraryFileName);

}  // namespace qln::client
