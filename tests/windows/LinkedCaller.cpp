// SPDX-License-Identifier: MIT
// A caller that links Quillon.dll's import library and calls the exports as
// the header declares them, so that the header and the import library serve
// a Windows program that binds at link time instead of by name.
#include <windows.h>

#include "Check.h"
#include "quillon.h"

int main() {
  QLN_CHECK_EQ(QLN_GetDLLVersion(), 103);
  QLN_CHECK(QLN_DLLCompatibleWith(102));
  QLN_CHECK_TEXT(QLN_GetCompanyName(0), "Corvane");
  const MoviePoint none = QLN_GetPoint(0, 0, 0);
  QLN_CHECK_EQ(none.FrameNr, QLN_NO_POINT_FRAME);
  QLN_CHECK_EQ(QLN_FetchNextMoviePoint(9).FrameNr, QLN_NO_POINT_FRAME);
  QLN_SetMessageHandler(nullptr, nullptr);

  // The import resolves to the export a caller finds by name.
  const HMODULE library = GetModuleHandleA("Quillon.dll");
  QLN_CHECK(library != nullptr);
  QLN_CHECK(reinterpret_cast<void (*)()>(GetProcAddress(library, "QLN_GetPoint")) ==
            reinterpret_cast<void (*)()>(&QLN_GetPoint));
  return qln::wintest::Summary();
}
