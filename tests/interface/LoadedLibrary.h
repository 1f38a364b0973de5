#pragma once

#include <string>

#include "quillon.h"

namespace qln::test {

// The built shared library, loaded with the platform's loader and bound by
// name the way any caller binds it.
struct Quillon {
  int32_t(QLN_CALL *GetDLLVersion)(void);
  const char *(QLN_CALL *GetDLLInfo)(int32_t);
  QLN_BOOL(QLN_CALL *DLLCompatibleWith)(int32_t);
  MoviePoint(QLN_CALL *GetPoint)(int32_t, int32_t, int32_t);
  MoviePoint(QLN_CALL *FetchNextMoviePoint)(int32_t);
  QLN_BOOL(QLN_CALL *RewindMovie)(int32_t);
  QLN_BOOL(QLN_CALL *JumpToFrame)(int32_t, int32_t);
  int32_t(QLN_CALL *DeleteMovie)(int32_t);
  int32_t(QLN_CALL *DeleteAllmovies)(void);
  int32_t(QLN_CALL *Readmovie)(const char *);
  int32_t(QLN_CALL *Previewmovie)(const char *);
  int32_t(QLN_CALL *SaveAsZPM)(int32_t, const char *);
  int32_t(QLN_CALL *ReadPalette)(int32_t, const char *);
  const char *(QLN_CALL *GetMovieName)(int32_t);
  int32_t(QLN_CALL *GetNumOfMovieFrames)(int32_t);
  int32_t(QLN_CALL *GetNumOfColorTables)(int32_t);
  int32_t(QLN_CALL *GetPointsOfFrame)(int32_t, int32_t);
  int32_t(QLN_CALL *GetMovieNumOfScannerHeads)(int32_t);
  const char *(QLN_CALL *GetFrameName)(int32_t);
  const char *(QLN_CALL *GetCompanyName)(int32_t);
  int32_t(QLN_CALL *GetNumOfDimensions)(int32_t, int32_t);
  QLN_BOOL(QLN_CALL *SetReadingPriority)(int32_t);
  const char *(QLN_CALL *GetSuppFormats)(int32_t);
  int32_t(QLN_CALL *GetLoadStatus)(const char *);
  QLN_BOOL(QLN_CALL *StopLoadingMovie)(int32_t);
  void(QLN_CALL *SetMessageHandler)(QLN_MessageHandler, void *);
};

// Loaded once per test program and never unloaded, as the client does;
// a missing export fails the test that asks for the library.
const Quillon &Library();

// Where the library under test was built.
std::string LibraryPath();

}  // namespace qln::test
