#pragma once

#include <cstdint>

#include "MessagePresenter.h"
#include "SharedLibrary.h"
#include "quillon.h"

namespace qln::client {

// The interface version this client is written for.
inline constexpr std::int32_t RequiredDLLVersion = 102;

using GetDLLVersionFn = std::int32_t(QLN_CALL *)();
using GetDLLInfoFn = const char *(QLN_CALL *)(std::int32_t);
using DLLCompatibleWithFn = QLN_BOOL(QLN_CALL *)(std::int32_t);
using GetPointFn = MoviePoint(QLN_CALL *)(std::int32_t, std::int32_t, std::int32_t);
using FetchNextMoviePointFn = MoviePoint(QLN_CALL *)(std::int32_t);
using RewindMovieFn = QLN_BOOL(QLN_CALL *)(std::int32_t);
using JumpToFrameFn = QLN_BOOL(QLN_CALL *)(std::int32_t, std::int32_t);
using DeleteMovieFn = std::int32_t(QLN_CALL *)(std::int32_t);
using DeleteAllmoviesFn = std::int32_t(QLN_CALL *)();
using ReadmovieFn = std::int32_t(QLN_CALL *)(const char *);
using PreviewmovieFn = std::int32_t(QLN_CALL *)(const char *);
using SaveAsZPMFn = std::int32_t(QLN_CALL *)(std::int32_t, const char *);
using ReadPaletteFn = std::int32_t(QLN_CALL *)(std::int32_t, const char *);
using GetMovieNameFn = const char *(QLN_CALL *)(std::int32_t);
using GetNumOfMovieFramesFn = std::int32_t(QLN_CALL *)(std::int32_t);
using GetNumOfColorTablesFn = std::int32_t(QLN_CALL *)(std::int32_t);
using GetPointsOfFrameFn = std::int32_t(QLN_CALL *)(std::int32_t, std::int32_t);
using GetMovieNumOfScannerHeadsFn = std::int32_t(QLN_CALL *)(std::int32_t);
using GetFrameNameFn = const char *(QLN_CALL *)(std::int32_t);
using GetCompanyNameFn = const char *(QLN_CALL *)(std::int32_t);
using GetNumOfDimensionsFn = std::int32_t(QLN_CALL *)(std::int32_t, std::int32_t);
using SetReadingPriorityFn = QLN_BOOL(QLN_CALL *)(std::int32_t);
using GetSuppFormatsFn = const char *(QLN_CALL *)(std::int32_t);
using GetLoadStatusFn = std::int32_t(QLN_CALL *)(const char *);
using StopLoadingMovieFn = QLN_BOOL(QLN_CALL *)(std::int32_t);
using SetMessageHandlerFn = void(QLN_CALL *)(QLN_MessageHandler, void *);

// The library handle and one entry point per export, each null until bound
// and null for good when the export was not found. Written only by
// BindDLLFunctions; the library is never unloaded.
struct DLLFunctions {
  LibraryHandle library = nullptr;
  DLLCompatibleWithFn QLN_DLLCompatibleWith = nullptr;
  GetDLLVersionFn QLN_GetDLLVersion = nullptr;
  GetDLLInfoFn QLN_GetDLLInfo = nullptr;
  GetPointFn QLN_GetPoint = nullptr;
  FetchNextMoviePointFn QLN_FetchNextMoviePoint = nullptr;
  RewindMovieFn QLN_RewindMovie = nullptr;
  JumpToFrameFn QLN_JumpToFrame = nullptr;
  DeleteMovieFn QLN_DeleteMovie = nullptr;
  DeleteAllmoviesFn QLN_DeleteAllmovies = nullptr;
  ReadmovieFn QLN_Readmovie = nullptr;
  PreviewmovieFn QLN_Previewmovie = nullptr;
  SaveAsZPMFn QLN_SaveAsZPM = nullptr;
  ReadPaletteFn QLN_ReadPalette = nullptr;
  GetMovieNameFn QLN_GetMovieName = nullptr;
  GetNumOfMovieFramesFn QLN_GetNumOfMovieFrames = nullptr;
  GetNumOfColorTablesFn QLN_GetNumOfColorTables = nullptr;
  GetPointsOfFrameFn QLN_GetPointsOfFrame = nullptr;
  GetMovieNumOfScannerHeadsFn QLN_GetMovieNumOfScannerHeads = nullptr;
  GetFrameNameFn QLN_GetFrameName = nullptr;
  GetCompanyNameFn QLN_GetCompanyName = nullptr;
  GetNumOfDimensionsFn QLN_GetNumOfDimensions = nullptr;
  SetReadingPriorityFn QLN_SetReadingPriority = nullptr;
  GetSuppFormatsFn QLN_GetSuppFormats = nullptr;
  GetLoadStatusFn QLN_GetLoadStatus = nullptr;
  StopLoadingMovieFn QLN_StopLoadingMovie = nullptr;
  SetMessageHandlerFn QLN_SetMessageHandler = nullptr;
};

// Loads the library, makes sure it serves RequiredDLLVersion and binds every
// export, telling the user through `presenter` about each one that is
// missing. False when the library cannot be loaded, has no
// QLN_DLLCompatibleWith or declares itself incompatible; then nothing after
// QLN_DLLCompatibleWith is bound. When the library takes a message handler,
// its messages are shown through `presenter` from then on, so it must live
// as long as the library may show one.
bool BindDLLFunctions(DLLFunctions &functions, MessagePresenter &presenter,
                      const char *libraryFile = LibraryFileName);

}  // namespace qln::client
