#pragma once

#include <QStringList>

#include "DLLFunctions.h"

namespace qln::client::test {

// The exports whose entry points are still null, in the library's export order.
inline QStringList Unbound(const DLLFunctions &functions) {
  QStringList unbound;
#define QLN_UNBOUND(name)                  \
  if (functions.name == nullptr) {         \
    unbound.append(QStringLiteral(#name)); \
  }
  QLN_UNBOUND(QLN_GetDLLVersion)
  QLN_UNBOUND(QLN_GetDLLInfo)
  QLN_UNBOUND(QLN_DLLCompatibleWith)
  QLN_UNBOUND(QLN_GetPoint)
  QLN_UNBOUND(QLN_FetchNextMoviePoint)
  QLN_UNBOUND(QLN_RewindMovie)
  QLN_UNBOUND(QLN_JumpToFrame)
  QLN_UNBOUND(QLN_DeleteMovie)
  QLN_UNBOUND(QLN_DeleteAllmovies)
  QLN_UNBOUND(QLN_Readmovie)
  QLN_UNBOUND(QLN_Previewmovie)
  QLN_UNBOUND(QLN_SaveAsZPM)
  QLN_UNBOUND(QLN_ReadPalette)
  QLN_UNBOUND(QLN_GetMovieName)
  QLN_UNBOUND(QLN_GetNumOfMovieFrames)
  QLN_UNBOUND(QLN_GetNumOfColorTables)
  QLN_UNBOUND(QLN_GetPointsOfFrame)
  QLN_UNBOUND(QLN_GetMovieNumOfScannerHeads)
  QLN_UNBOUND(QLN_GetFrameName)
  QLN_UNBOUND(QLN_GetCompanyName)
  QLN_UNBOUND(QLN_GetNumOfDimensions)
  QLN_UNBOUND(QLN_SetReadingPriority)
  QLN_UNBOUND(QLN_GetSuppFormats)
  QLN_UNBOUND(QLN_GetLoadStatus)
  QLN_UNBOUND(QLN_StopLoadingMovie)
  QLN_UNBOUND(QLN_SetMessageHandler)
#undef QLN_UNBOUND
  return unbound;
}

}  // namespace qln::client::test
